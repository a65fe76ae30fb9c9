// The parameters of a fragment, and the copies that stand for those of another document.
#pragma once

#include <string>

#include "platform/model/parameters/real.h"

namespace QoxParamUtil {

// In the order of their node ids, internal ones included.
QoxScalars GetAllParameters(const ZmoRef<QoxFragment>& fragment);

// The first of `name`, `name`_1, `name`_2... that is neither reserved nor in use.
std::wstring MakeUniqueName(const ZmoRef<QoxFragment>& fragment, const std::wstring& name);
// `name` without a last "_" and number; itself when it has none.
std::wstring GetSourceOfCloneName(const std::wstring& name);

// A parameter of `fragment` that has the number and the unit of `source`, but not its equation. It
// has a unique form of its name, and is flagged as derived.
ZmoRef<QoxReal> CreateDerivedParameter(const ZmoRef<QoxFragment>& fragment,
                                       const ZmoRef<QoxReal>& source);
// Brings the value, the unit and the format in line. True, with `derived` marked edited, when its
// value or unit changed or it had to be fixed again.
bool EditDerivedParameter(const ZmoRef<QoxReal>& source, const ZmoRef<QoxReal>& derived);
// Follows a rename of the source; a number that was added to make the name unique stays.
void SyncDerivedName(const ZmoRef<QoxReal>& source, const ZmoRef<QoxReal>& derived);
// Makes a derived parameter an ordinary one, with the value that it has.
void ReleaseDerivedParameter(const ZmoRef<QoxReal>& derived);

}  // namespace QoxParamUtil
