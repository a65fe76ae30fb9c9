// Questions about the parameters that derives bring into a part, and what a change of their source
// does to them. Null arguments get the neutral answer.
#pragma once

#include <optional>
#include <vector>

#include "platform/model/parameters/scalar.h"

class NlxNotificationField;
class QoxComponent;
class QoxComponentDef;
class QoxDirectedConstraint;

namespace QoxDerivedPartUtil {

// A folder of derived parameters is a parameter copier, a derived part, a derived assembly or one
// of its occurrences. Its parameters are listed by node id; nothing for any other node.
std::optional<QoxScalars> GetDerivedParameters(const ZmoRef<QoxDirectedConstraint>& folder);
std::vector<ZmoRef<QoxDirectedConstraint>> GetAllDerivedFolder(const ZmoRef<QoxFragment>& fragment);
// The folder that holds the parameter; null unless it is derived.
ZmoRef<QoxDirectedConstraint> FindFolderOfParameter(const ZmoRef<QoxScalar>& parameter);
inline bool IsDerivedParameter(const ZmoRef<QoxScalar>& parameter) {
  return !FindFolderOfParameter(parameter).IsNull();
}
// What a parameter copier of the assembly derived the parameter from.
ZmoRef<QoxNode> GetParameterFromSourceAssembly(const ZmoRef<QoxComponent>& assembly,
                                               const ZmoRef<QoxScalar>& parameter);

// For a definition whose shared objects changed: marks its parameter copiers edited.
void OnBaseParameterChange(const ZmoRef<QoxComponentDef>& definition,
                           const NlxNotificationField& field);

}  // namespace QoxDerivedPartUtil
