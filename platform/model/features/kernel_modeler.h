// Kernel operations in the terms of features.
#pragma once

#include "platform/kernel/boolean.h"
#include "platform/model/states/enum.h"

class FqxFeatureIdentifier;
class ObxPartition;
struct ObxFilling;
struct ObxHollowing;
enum class ObxFaceDeletion;

namespace QoxKernelModeler {

// Changes the blank and consumes the tool. An operation other than cut, join and intersect fails.
// Without `had_effect` the kernel is free to do it later, together with others on that blank.
WyxResult PerformBoolean(QoxOperation operation, const ObxBODY& tool, const ObxBODY& blank,
                         bool* had_effect = nullptr, const ObxBooleanOptions& options = {});

// Both change the body in place, and name the faces that they make after the feature.
WyxResult HollowBody(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                     const ObxHollowing& hollowing);
// A solid that this leaves open is marked so.
WyxResult DeleteFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                      const std::vector<ObxFACE>& faces, ObxFaceDeletion how);

// A new sheet in the partition, spanned over the boundary and named after the feature.
WyxResult BoundaryPatch(const FqxFeatureIdentifier& feature, const ObxFilling& filling,
                        const ObxPartition& partition, ObxBODY& patch);

}  // namespace QoxKernelModeler
