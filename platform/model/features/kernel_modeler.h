// Kernel operations in the terms of features.
#pragma once

#include <vector>

#include "platform/geometry/point3d.h"
#include "platform/kernel/boolean.h"
#include "platform/model/states/enum.h"
#include "platform/naming/tag_managers.h"

class FqxFeatureIdentifier;
class ObxPartition;
struct ObxFilling;
struct ObxLoft;
struct ObxHollowing;
struct ObxTaperSide;
enum class ObxFaceDeletion;
struct ObxOpenEdges;
struct ObxSheetExtend;
struct ObxFillDrain;
struct ObxOffsetApproximation;
struct ObxTrimRegion;
class ObxTagManager;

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

// Both change the body in place, and name the faces that they make after the feature, as the
// options say (with the names that the feature was handed, when it was).
WyxResult HollowBody(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                     const ObxHollowing& hollowing, const FqxTagOptions& tags = {});
// A solid that this leaves open is marked so.
WyxResult DeleteFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                      const std::vector<ObxFACE>& faces, ObxFaceDeletion how,
                      const FqxTagOptions& tags = {});

// Lengthens the sheet of `extend` and names what is new after the feature.
WyxResult PerformExtend(const FqxFeatureIdentifier& feature, ObxSheetExtend extend);

// Puts the replacing faces in the place of faces of the blank, and names what is new after the
// feature. With `smooth_neighbours` the faces that meet the replaced ones smoothly go too.
WyxResult ReplaceFaces(const FqxFeatureIdentifier& feature, const std::vector<ObxFACE>& replacing,
                       const std::vector<ObxFACE>& replaced, const ObxBODY& blank,
                       bool smooth_neighbours = false);

// Fills the region that the limits close off into `body`, which is made in `partition` when it is
// null, or drains it from the body. With `tool`, leaves a copy of the region there.
WyxResult FillDrain(const FqxFeatureIdentifier& feature, const ObxFillDrain& region, bool fill,
                    ObxBODY* tool, ObxBODY& body);

// A new body in the loft's partition, lofted through its sections and named after the feature:
// its sides after the edges of the first section, its caps as the start and the end.
WyxResult Loft(const FqxFeatureIdentifier& feature, ObxLoft loft, ObxBODY& body);

// Sews copies of the sheets into `body`, which is made in `partition` when it is null, and names
// what is new after the feature. Lumps that this closes become solids unless `keep_sheets`.
WyxResult Knit(const FqxFeatureIdentifier& feature, const std::vector<ObxBODY>& sheets,
               double tolerance, ObxBODY& body, ObxOpenEdges& open, bool keep_sheets,
               const ObxPartition& partition);

// A new sheet in the partition, spanned over the boundary and named after the feature.
WyxResult BoundaryPatch(const FqxFeatureIdentifier& feature, const ObxFilling& filling,
                        const ObxPartition& partition, ObxBODY& patch);

// How a taper names what it makes: the schemes that the feature stored, the names of its
// container; whether the document keeps the faces that a cut divided, as older releases did; and
// whether the round blends beside the faces are made again about them (about edges or one plane).
struct QoxTaperOptions {
  FqxTagOptions tags;
  bool legacy = false;
  bool reblend = false;
};

// The tapers change the body in place, and name what they make after the feature. See taper.h.
WyxResult TaperEdgeFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                         const ObxTaperSide& side, const std::vector<ObxEDGE>& edges,
                         const QoxTaperOptions& naming = {});
// One-sided, every face leans as `ahead` says, across the plane too; two-sided, each part of a face
// leans as the side of the plane where it lies.
WyxResult TaperPlaneFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                          const ObxTaperSide& ahead, const ObxTaperSide& behind,
                          const ZuGePoint3d& point, bool two_sided,
                          const QoxTaperOptions& naming = {});
WyxResult TaperShadowFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                           const ObxTaperSide& side, const QoxTaperOptions& naming = {});
// The two sides of a parting line, each face about its own edge of the line.
WyxResult TaperSplitDraftFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                               const ObxTaperSide& first, const std::vector<ObxEDGE>& first_edges,
                               const ObxTaperSide& second, const std::vector<ObxEDGE>& second_edges,
                               const QoxTaperOptions& naming = {});

// Divides faces of the blank where the tool crosses them (all of them when `faces` is empty), and
// names the new edges with the manager. The tool stays as it is; see split_faces.h.
WyxResult SplitFaces(const ObxBODY& tool, const ObxBODY& blank, const std::vector<ObxFACE>& faces,
                     const ObxTagManager* tags = nullptr);

// Makes the sheet a solid of the thickness, named after the feature as a thicken names what it
// makes. Thickened both ways, the sheet first moves back by half, so that the solid lies across
// its place. See thicken.h for the sides and the approximation.
WyxResult ThickenBody(const FqxFeatureIdentifier& feature, const ObxBODY& sheet, double thickness,
                      bool two_way, const ObxOffsetApproximation& approximation,
                      const FqxTagOptions& tags = {});

// Cuts the sheet where the tools cross it and keeps the regions asked for, naming the cuts after
// the feature. The tools stay as they are; see trim.h.
WyxResult PerformTrim(const FqxFeatureIdentifier& feature, const std::vector<ObxBODY>& tools,
                      const ObxBODY& sheet, const std::vector<ObxTrimRegion>& keep,
                      const FqxTagOptions& tags = {
                          .tagging_version = FqxTagMgrSplit::kLatestScheme});

}  // namespace QoxKernelModeler
