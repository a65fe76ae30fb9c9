/*
 * Defines the two split choice classes, each under its own identifier.
 */
#include "platform/model/states/split_enums.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSplitMethodEnum, "{218E1431-EEE2-45BE-B056-AFFEC1F2DC9A}");
ZMO_DEFINE(QoxSplitToolEnum, "{8F4F047E-5447-474A-A94E-AAA0BF09845B}");
