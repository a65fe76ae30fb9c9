/*
 * Runs the kernel's modelling operations for features and hands back the kernel's result. Most
 * methods build a tag manager from the feature's identifier and pass it along, so that the kernel
 * can tag what it makes for that feature; the booleans take none, and SplitFaces uses the
 * caller's. The managers are locals, alive just for the call. Methods that make a body keep it in
 * a ScopedBody until it has been handed over or consumed.
 */
#include "platform/model/features/kernel_modeler.h"

#include "platform/kernel/body.h"
#include "platform/kernel/delete_faces.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/extend_sheet.h"
#include "platform/kernel/fill_drain.h"
#include "platform/kernel/hollow.h"
#include "platform/kernel/loft.h"
#include "platform/kernel/patch.h"
#include "platform/kernel/replace_face.h"
#include "platform/kernel/split_faces.h"
#include "platform/kernel/stitch.h"
#include "platform/kernel/taper.h"
#include "platform/kernel/thicken.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/trim.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"

namespace {

constexpr uint32_t kNotABoolean = 0xE0010014;

}  // namespace

WyxResult QoxKernelModeler::PerformBoolean(QoxOperation operation, const ObxBODY& tool,
                                           const ObxBODY& blank, bool* had_effect,
                                           const ObxBooleanOptions& options) {
  switch (operation) {
    case QoxOperation::kCut:
      return obx::boolean(tool, blank, ObxBooleanType::kSubtract, options, had_effect);
    case QoxOperation::kJoin:
      return obx::boolean(tool, blank, ObxBooleanType::kUnite, options, had_effect);
    case QoxOperation::kIntersect:
      return obx::boolean(tool, blank, ObxBooleanType::kIntersect, options, had_effect);
    // Any other operation is an error, and `had_effect` is not written.
    default:
      return WyxResult(kNotABoolean, "Model/KernelModeler");
  }
}

// Success does not mean that the boolean ran: `handled` is true only after one that ran and
// succeeded. Where the boxes may overlap, the answer is a success with `handled` false, and no
// boolean has been tried.
WyxResult QoxKernelModeler::PerformSmartBoolean(QoxOperation operation, const ObxBODY& tool,
                                                const ObxBODY& blank, bool* handled) {
  *handled = false;
  if (!tool || !blank) return WyxResult(obx::kNullEntity, "Model/KernelModeler");
  if (obx::boxes_may_overlap(tool, blank)) return {};
  bool had_effect = false;
  const WyxResult result = PerformBoolean(operation, tool, blank, &had_effect);
  *handled = result.Succeeded();
  return result;
}

WyxResult QoxKernelModeler::HollowBody(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                                       const ObxHollowing& hollowing,
                                       const FqxTagOptions& options) {
  // The kernel gets the address of this local, so it must be declared before the call and live
  // until it returns.
  const FqxTagManager tags(feature, options);
  return obx::hollow_body(body, hollowing, &tags);
}

WyxResult QoxKernelModeler::BoundaryPatch(const FqxFeatureIdentifier& feature,
                                          const ObxFilling& filling, const ObxPartition& partition,
                                          ObxBODY& patch) {
  // Takes no tag options, unlike hollowing or deleting faces, so the manager's own defaults apply.
  const FqxTagMgrBoundaryPatch tags(feature);
  return obx::fill_boundary(filling, partition, &tags, patch);
}

WyxResult QoxKernelModeler::DeleteFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                                        const std::vector<ObxFACE>& faces, ObxFaceDeletion how,
                                        const FqxTagOptions& options) {
  // Asked before the deletion, which changes the body. A closed solid has no sheet lumps and
  // counts as solid; a solid opened by an earlier deletion has them but carries the mark, so it
  // counts too. A true sheet has the lumps without the mark, and is never marked below.
  const bool is_solid = !obx::has_sheet_lumps(body) || FqxNameUtil::IsDeleteFaceOpenSolid(body);
  const FqxTagManager tags(feature, options);
  const WyxResult result = obx::delete_faces(body, faces, how, &tags);
  // The mark follows the outcome: a solid left open gets it, and an open one that this deletion
  // closes again loses it. QoxImportedBody::Replace reads the mark to keep such a body a solid.
  if (result.Succeeded() && is_solid)
    FqxNameUtil::SetDeleteFaceOpenSolid(body, obx::has_sheet_lumps(body));
  return result;
}

WyxResult QoxKernelModeler::Loft(const FqxFeatureIdentifier& feature, ObxLoft loft, ObxBODY& body) {
  const FqxTagMgrSweep tags(feature);
  // `loft` is the method's own copy, so the caller's never points at this local manager.
  loft.tags = &tags;
  return loft.compute(body);
}

WyxResult QoxKernelModeler::Knit(const FqxFeatureIdentifier& feature,
                                 const std::vector<ObxBODY>& sheets, double tolerance,
                                 ObxBODY& body, ObxOpenEdges& open, bool keep_sheets,
                                 const ObxPartition& partition) {
  // An empty body is made only when the caller brings none; otherwise the sheets are stitched into
  // the caller's body and this holds nothing.
  ScopedBody made(body ? ObxBODY() : obx::make_empty_body(partition));
  const FqxTagManager tags(feature);
  const ObxSheetStitch stitch{.body = body ? body : *made,
                              .sheets = sheets,
                              .tolerance = tolerance,
                              .keep_sheets = keep_sheets,
                              .tags = &tags,
                              .open = &open};
  const WyxResult result = stitch.compute();
  // Only a success hands the new body over. After a failure the caller's `body` is still null, and
  // the scope disposes of the one made here.
  if (result.Succeeded() && !body) body = made.Release();
  return result;
}

WyxResult QoxKernelModeler::PerformExtend(const FqxFeatureIdentifier& feature,
                                          ObxSheetExtend extend) {
  const FqxTagManager tags(feature);
  extend.tags = &tags;
  return extend.compute();
}

WyxResult QoxKernelModeler::ReplaceFaces(const FqxFeatureIdentifier& feature,
                                         const std::vector<ObxFACE>& replacing,
                                         const std::vector<ObxFACE>& replaced, const ObxBODY& blank,
                                         bool smooth_neighbours) {
  const FqxTagMgrReplaceFace tags(feature);
  // The kernel's struct lists the faces that go before those that take their place, the other way
  // round from the parameters; mixing them up would still compile.
  return ObxFaceReplacement{.blank = blank,
                            .replaced = replaced,
                            .replacing = replacing,
                            .with_smooth_neighbours = smooth_neighbours,
                            .tags = &tags}
      .compute();
}

WyxResult QoxKernelModeler::FillDrain(const FqxFeatureIdentifier& feature,
                                      const ObxFillDrain& region, bool fill, ObxBODY* tool,
                                      ObxBODY& body) {
  const FqxTagManager tags(feature);
  // A copy of the region, so that the caller's gets neither the local manager nor the body set
  // here.
  ObxFillDrain tagged = region;
  tagged.body = body;
  tagged.tags = &tags;
  ScopedBody cells;
  WyxResult result = tagged.compute(*cells);
  // The caller's tool has to be copied before the boolean below, which consumes the cells. A
  // failed copy ends the call with `body` not yet touched.
  if (result.Succeeded() && tool) result = obx::copy_body(*cells, *tool, region.partition);
  if (!result.Succeeded()) return result;
  // An empty body takes the region over; the caller puts it in the place of the old one.
  if (!body || obx::is_empty_body(body)) {
    // Draining an empty body is an error, as there is nothing to cut from.
    if (!fill) return WyxResult(obx::kNoRegion, "Model/KernelModeler");
    body = cells.Release();
    return {};
  }
  // Filling joins the region's cells to the body, and draining cuts them out. When this fails, the
  // cells stay with the scope, which disposes of them.
  result = PerformBoolean(fill ? QoxOperation::kJoin : QoxOperation::kCut, *cells, body);
  if (result.Succeeded()) cells.Release();  // consumed
  return result;
}

namespace {

// Read by the tapers that pass a choice for cut faces: the two-sided plane taper and the shadow
// taper. `reblend` plays no part in those.
ObxTaperCutFaces CutFacesOf(const QoxKernelModeler::QoxTaperOptions& naming) {
  return naming.legacy ? ObxTaperCutFaces::kKeepDivided : ObxTaperCutFaces::kRejoin;
}

// Read by the edge tapers and the one-sided plane taper, where `legacy` plays no part.
ObxTaperBlends BlendsOf(const QoxKernelModeler::QoxTaperOptions& naming) {
  return naming.reblend ? ObxTaperBlends::kRebuild : ObxTaperBlends::kKeep;
}

}  // namespace

WyxResult QoxKernelModeler::TaperEdgeFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body,
                                           const ObxTaperSide& side,
                                           const std::vector<ObxEDGE>& edges,
                                           const QoxTaperOptions& naming) {
  const FqxTagManager tags(feature, naming.tags);
  return obx::taper_faces_about_edges(body, side, edges, &tags, BlendsOf(naming));
}

WyxResult QoxKernelModeler::TaperPlaneFaces(const FqxFeatureIdentifier& feature,
                                            const ObxBODY& body, const ObxTaperSide& ahead,
                                            const ObxTaperSide& behind, const ZuGePoint3d& point,
                                            bool two_sided, const QoxTaperOptions& naming) {
  const FqxTagManager tags(feature, naming.tags);
  // One side leaves `behind` unread and follows `reblend`; two sides use both taper sides and
  // follow `legacy`.
  if (!two_sided) return obx::taper_faces_about_plane(body, ahead, point, &tags, BlendsOf(naming));
  return obx::taper_faces_about_plane_two_sided(body, ahead, behind, point, &tags,
                                                CutFacesOf(naming));
}

WyxResult QoxKernelModeler::TaperShadowFaces(const FqxFeatureIdentifier& feature,
                                             const ObxBODY& body, const ObxTaperSide& side,
                                             const QoxTaperOptions& naming) {
  const FqxTagManager tags(feature, naming.tags);
  return obx::taper_shadow_faces(body, side, &tags, CutFacesOf(naming));
}

WyxResult QoxKernelModeler::TaperSplitDraftFaces(const FqxFeatureIdentifier& feature,
                                                 const ObxBODY& body, const ObxTaperSide& first,
                                                 const std::vector<ObxEDGE>& first_edges,
                                                 const ObxTaperSide& second,
                                                 const std::vector<ObxEDGE>& second_edges,
                                                 const QoxTaperOptions& naming) {
  const FqxTagManager tags(feature, naming.tags);
  // Each edge list belongs to the taper side that comes before it, so the pairs must stay
  // together.
  return obx::taper_faces_about_edges_two_sided(body, first, first_edges, second, second_edges,
                                                &tags, BlendsOf(naming));
}

WyxResult QoxKernelModeler::SplitFaces(const ObxBODY& tool, const ObxBODY& blank,
                                       const std::vector<ObxFACE>& faces,
                                       const ObxTagManager* tags) {
  // The manager comes from the caller, who has to keep it alive until this returns. The faces,
  // tool and blank must all be set before the compute.
  ObxSplitFace split(tags);
  split.set_face_set(faces);
  split.set_split_tool(tool);
  split.set_blank_body(blank);
  return split.compute();
}

WyxResult QoxKernelModeler::ThickenBody(const FqxFeatureIdentifier& feature, const ObxBODY& sheet,
                                        double thickness, bool two_way,
                                        const ObxOffsetApproximation& approximation,
                                        const FqxTagOptions& tags) {
  const FqxTagMgrThicken manager(feature, tags);
  if (!two_way) return obx::thicken_body(sheet, thickness, &manager, approximation);
  // Moving the sheet back by half first centres the result on its old place: for a thickness of 4
  // it goes to -2, and thickening by 4 then reaches +2. If the move fails, thickening is not tried
  // and its error is returned.
  const WyxResult moved = obx::offset_sheet(sheet, -thickness / 2, &manager, approximation);
  return moved.Succeeded() ? obx::thicken_body(sheet, thickness, &manager, approximation) : moved;
}

WyxResult QoxKernelModeler::PerformTrim(const FqxFeatureIdentifier& feature,
                                        const std::vector<ObxBODY>& tools, const ObxBODY& sheet,
                                        const std::vector<ObxTrimRegion>& keep,
                                        const FqxTagOptions& tags) {
  const FqxTagMgrSplit manager(feature, tags);
  // The kernel takes the sheet first and the tools second, the reverse of this method's
  // parameters.
  return obx::trim_sheet(sheet, tools, keep, &manager);
}
