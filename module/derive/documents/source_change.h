// What a change of a source document does to the derives that use it. Only marks and labels change
// here; the geometry follows at the next compute.
#pragma once

#include "platform/storage/ref.h"

class NlxNotificationField;
class QoxComponentDef;

namespace QoxDerivedPartUtil {

// For a definition in a part: its derived parts and assemblies. Its parameter copiers follow
// through OnBaseParameterChange (parameters/derived_parameters.h).
void OnBaseComponentChange(const ZmoRef<QoxComponentDef>& definition,
                           const NlxNotificationField& field);

}  // namespace QoxDerivedPartUtil
