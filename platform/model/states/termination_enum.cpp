/*
 * Defines the state class for sweep endings under its identifier.
 */
#include "platform/model/states/termination_enum.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxTerminationEnum, "{A3D1F7C2-58B9-4E06-B1C4-7E92D05A6F38}");
