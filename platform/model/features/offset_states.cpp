/*
 * Gives each state class of the offset features the GUID under which it is defined; the macros are
 * the only code here.
 */
#include "platform/model/features/offset_states.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxShellTypeEnum, "{8D97237B-1C43-4ED5-A765-FA515BB4B0B3}");
ZMO_DEFINE(QoxApproxOffsetEnum, "{D2D6DA49-7459-4EF2-87BD-5C3066934EC0}");
ZMO_DEFINE(QoxApproxOffsetComputeTypeEnum, "{C36176EB-B02F-48AA-A3B7-494AC5A3E1AE}");
ZMO_DEFINE(QoxThicknessOverride, "{A41C5A24-2655-4154-A79E-61D335EDF818}");
ZMO_DEFINE(QoxThicknessOverrideSet, "{432A913A-2E89-461E-9928-6FBF8985B92A}");
