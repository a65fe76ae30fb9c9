// Kernel operations in the terms of features.
#pragma once

#include <vector>

#include "platform/geometry/point3d.h"
#include "platform/kernel/boolean.h"
#include "platform/model/states/enum.h"

class FqxFeatureIdentifier;
class ObxPartition;
struct ObxFilling;
struct ObxHollowing;
struct ObxTaperSide;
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

// The tapers change the body in place, and name what they make after the feature. See taper.h.
WyxResult TaperEdgeFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                         const ObxTaperSide& side, const std::vector<ObxEDGE>& edges);
// One-sided, every face leans as `ahead` says, across the plane too; two-sided, each part of a face
// leans as the side of the plane where it lies.
WyxResult TaperPlaneFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                          const ObxTaperSide& ahead, const ObxTaperSide& behind,
                          const ZuGePoint3d& point, bool two_sided);
WyxResult TaperShadowFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                           const ObxTaperSide& side);
// The two sides of a parting line, each face about its own edge of the line.
WyxResult TaperSplitDraftFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                               const ObxTaperSide& first, const std::vector<ObxEDGE>& first_edges,
                               const ObxTaperSide& second,
                               const std::vector<ObxEDGE>& second_edges);

}  // namespace QoxKernelModeler
