/*
 * Gives the state its class id and its one field, the collector.
 */
#include "platform/derive/collector_state.h"

#include "platform/derive/collector.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxDerColState, "{1F5D1ED5-F240-4BF7-89C5-2557492C4865}");

void QoxDerColState::Fields(ZmoFields& f) { f(collector_); }
