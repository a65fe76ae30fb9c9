// Kernel operations in the terms of features.
#pragma once

#include "platform/kernel/boolean.h"
#include "platform/model/states/enum.h"

class FqxFeatureIdentifier;
struct ObxHollowing;
enum class ObxFaceDeletion;

namespace QoxKernelModeler {

// Changes the blank and consumes the tool. An operation other than cut, join and intersect fails.
// Without `had_effect` the kernel is free to do it later, together with others on that blank.
WyxResult PerformBoolean(QoxOperation operation, const ObxBODY& tool, const ObxBODY& blank,
                         bool* had_effect = nullptr, const ObxBooleanOptions& options = {});

// Settles the booleans whose outcome the bodies' boxes decide, as when tool and blank lie apart: a
// join sets the tool beside the blank, a cut leaves the blank as it is and an intersect empties it.
// Then the tool is consumed and `handled` comes back true. Otherwise nothing changes, `handled`
// comes back false and the caller runs PerformBoolean.
WyxResult PerformSmartBoolean(QoxOperation operation, const ObxBODY& tool, const ObxBODY& blank,
                              bool* handled);

// Both change the body in place, and name the faces that they make after the feature.
WyxResult HollowBody(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                     const ObxHollowing& hollowing);
// A solid that this leaves open is marked so.
WyxResult DeleteFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                      const std::vector<ObxFACE>& faces, ObxFaceDeletion how);

}  // namespace QoxKernelModeler
