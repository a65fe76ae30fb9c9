// Kernel operations in the terms of features.
#pragma once

#include "platform/kernel/boolean.h"
#include "platform/model/states/enum.h"

class FqxFeatureIdentifier;
struct ObxHollowing;
enum class ObxFaceDeletion;
struct ObxOpenEdges;
struct ObxSheetExtend;
struct ObxFillDrain;
class ObxPartition;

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

// Lengthens the sheet of `extend` and names what is new after the feature.
WyxResult PerformExtend(const FqxFeatureIdentifier& feature, ObxSheetExtend extend);

// Puts the replacing faces in the place of faces of the blank, and names what is new after the
// feature.
WyxResult ReplaceFaces(const FqxFeatureIdentifier& feature, const std::vector<ObxFACE>& replacing,
                       const std::vector<ObxFACE>& replaced, const ObxBODY& blank);

// Fills the region that the limits close off into `body`, which is made in `partition` when it is
// null, or drains it from the body. With `tool`, leaves a copy of the region there.
WyxResult FillDrain(const FqxFeatureIdentifier& feature, const ObxFillDrain& region, bool fill,
                    ObxBODY* tool, ObxBODY& body);

// Sews copies of the sheets into `body`, which is made in `partition` when it is null, and names
// what is new after the feature. Lumps that this closes become solids unless `keep_sheets`.
WyxResult Knit(const FqxFeatureIdentifier& feature, const std::vector<ObxBODY>& sheets,
               double tolerance, ObxBODY& body, ObxOpenEdges& open, bool keep_sheets,
               const ObxPartition& partition);

}  // namespace QoxKernelModeler
