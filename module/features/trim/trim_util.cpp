#include "module/features/trim/trim_util.h"

#include "module/features/common/split_profile_sheet.h"
#include "module/features/trim/trim_states.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"
#include "platform/model/core/fragment.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/naming/name_util.h"
#include "platform/naming/split_name_util.h"
#include "platform/naming/tag_managers.h"

namespace TrimUtil {
namespace {

BBox Grown(BBox box, double margin) {
  box.Grow({margin, margin, margin});
  return box;
}

// Kept on the feature while it really computes; only read in a preview.
std::optional<SplitUtil::OrientationRef> OrientationOf(const ZmoRef<QoxPath>& path,
                                                       const ZmoRef<QoxFeature>& instance,
                                                       const QoxComputeContext& context) {
  auto kept = instance ? instance->FindAttribute<QoxFaceNormalDirectionAttribute>() : nullptr;
  if (!context.RealUpdate() || !instance) {
    if (kept)
      return SplitUtil::OrientationRef{kept->GetPoint(), kept->GetDirection(),
                                       kept->GetProfileIndex()};
    return SplitUtil::GetProfileOrientationRef(path);
  }
  const auto reference = SplitUtil::GetProfileOrientationRef(path);
  if (!reference) {
    if (kept) Zmo::Destroy(kept);
    return std::nullopt;
  }
  if (!kept) kept = Zmo::New<QoxFaceNormalDirectionAttribute>(instance, instance);
  kept->SetFaceNormalDirectionData(reference->profile_number, reference->point,
                                   reference->direction);
  return reference;
}

}  // namespace

WyxResult GetTrimToolBodyFromWireSet(const ObxPartition& partition,
                                     const FqxFeatureIdentifier& feature,
                                     const ZmoRef<QoxWireSet>& wires, const BBox& blank_box,
                                     ObxBODY& tool, const ZmoRef<QoxFeature>& instance,
                                     const QoxComputeContext& context) {
  const auto wire = wires ? wires->GetMembers().At<QoxWire2d>(0) : nullptr;
  const auto path =
      wire ? wire->GetFragment()->GetImmediateKindOfPredecessor<QoxPath>(wire) : nullptr;
  const auto sketch = path ? path->GetPlanarSketch() : nullptr;
  if (!sketch) return Wyx::kInputMissing;

  const ZuGeMatrix3d placement = sketch->GetPlacement();
  const ZuGeVector3d normal = placement.axis(2).normal();
  const ZuGeInterval reach =
      SplitUtil::EvaluateExtrudeDist(normal, placement.origin(), Grown(blank_box, kSketchMargin));
  const SplitUtil::ToolOptions options{.partition = partition, .feature = feature};
  SplitUtil::ExtensionWires extensions;
  ScopedBody sheet;
  WyxResult result = SplitUtil::BuildLoopExtensionWires(wire, blank_box, options, extensions);
  if (result.Succeeded())
    result = SplitUtil::ExtrudeProfileSheet(wire, normal * reach.length(), normal * reach.lower,
                                            std::move(extensions), options, *sheet);
  if (!result.Succeeded()) return result;

  if (auto reference = OrientationOf(path, instance, context)) {
    reference->point += normal * reach.at(0.5);
    if (SplitUtil::CheckLatFaceDirection(*sheet, *reference)) result = obx::reverse_body(*sheet);
  }
  if (!result.Succeeded()) return result;
  FqxNameUtil::AddSketchNodeIdAsPathInGenTag(*sheet, sketch->GetNodeId());
  tool = sheet.Release();
  return {};
}

WyxResult GetTrimToolBodyFromWorkPlane(const ObxPartition& partition,
                                       const FqxFeatureIdentifier& feature,
                                       const ZmoRef<QoxPlane>& plane, const BBox& blank_box,
                                       ObxBODY& tool) {
  if (!plane || blank_box.IsEmpty()) return Wyx::kInputMissing;
  const auto corners =
      QoxSketchUtil3d::ProjectBBoxToPlane(Grown(blank_box, kPlaneMargin), plane->GetPlane());
  ScopedBody sheet;
  const WyxResult made =
      obx::make_bounding_face(corners[0], corners[1], corners[2], *sheet, partition);
  if (!made.Succeeded()) return made;
  if (const auto faces = obx::get_all_faces(*sheet); faces.size() == 1)
    FqxNameUtil::MakeGenTagAttrib(faces.front(), feature,
                                  {.primitive_face_tag = plane->GetNodeId()});
  tool = sheet.Release();
  return {};
}

WyxResult GetTrimToolBodyFromFace(const ObxPartition& partition, const ObxFACE& face, ObxBODY& tool,
                                  bool no_naming) {
  if (!face) return {};
  if (!no_naming) FqxSplitNameUtil::AddOriginalEntityAttrib(face);
  ScopedBody sheet;
  const WyxResult made = obx::make_sheet_from_face(face, *sheet, partition);
  // The mark must not stay on the model's face, whatever the outcome.
  if (!no_naming) FqxSplitNameUtil::StripOriginalEntityAttrib(face);
  if (!made.Succeeded()) return made;
  tool = sheet.Release();
  return {};
}

WyxResult GetTrimToolBodyFromSurface(const ObxPartition& partition,
                                     const FqxFeatureIdentifier& feature,
                                     const ZmoRef<QoxBody>& surface, ObxBODY& tool) {
  ScopedBody copy;
  const WyxResult copied = obx::copy_body(surface->GetModelerBody(), *copy, partition);
  if (!copied.Succeeded()) return copied;
  FqxNameUtil::ConvertFeatureIdentifier(feature, *copy);
  tool = copy.Release();
  return {};
}

bool GetLoopOrientationRef(const QoxLoop& loop, ZuGePoint3d& point, ZuGeVector3d& direction,
                           uint32_t& profile) {
  if (loop.GetTraversals().empty()) return false;
  const QoxCurveTraversal& first = loop.GetTraversals().front();
  const auto on_sketch = ZmoCast<QoxGeometry2>(first.curve);
  const auto curve = first.AllocZuGeCurve3d();
  if (!on_sketch || !on_sketch->GetPlanarSketch() || !curve) return false;
  const ZuGeVector3d normal = on_sketch->GetPlanarSketch()->GetPlacement().axis(2);
  point = curve->midPoint();
  direction = normal.crossProduct(curve->evalDerivative(curve->interval().at(0.5)));
  profile = QoxWire::GenTagOf(first.curve).profile_number;
  return true;
}

bool SweepPreviewProfileSheet(const ObxBODY& wire, const ZuGeVector3d& sweep,
                              const ZuGeVector3d* offset, SplitUtil::ExtensionWires extensions,
                              ObxBODY& tool) {
  if (!wire) return false;
  ScopedBody profile(wire);
  if (obx::is_wire_self_intersecting(*profile)) return false;
  for (ScopedBody* extension : {&extensions.start, &extensions.end})
    if (**extension && !obx::unite(extension->Release(), *profile).Succeeded()) return false;
  if (offset && !obx::translate_body(*offset, *profile).Succeeded()) return false;
  const FqxTagMgrSweep tags{FqxFeatureIdentifier()};
  if (!obx::sweep_profile_vec_to_single_sided_sheet(*profile, sweep, &tags).Succeeded())
    return false;
  tool = profile.Release();
  return true;
}

bool GetTrimToolBodyFromWireSetForPreview(const ObxPartition& partition,
                                          const ZmoRef<QoxWire2d>& loop,
                                          const ZuGePoint3d& reference, const BBox& blank_box,
                                          BBox& view_box, ObxBODY& tool) {
  if (!loop || loop->GetLoop().GetTraversals().empty()) return false;
  const auto on_sketch = ZmoCast<QoxGeometry2>(loop->GetLoop().GetTraversals().front().curve);
  const auto sketch = on_sketch ? on_sketch->GetPlanarSketch() : nullptr;
  if (!sketch) return false;
  ScopedBody wire(loop->CopyWireBody(FqxFeatureIdentifier(), partition));
  if (!*wire) return false;
  const SplitUtil::ToolOptions options{.partition = partition, .no_naming = true};
  SplitUtil::ExtensionWires extensions;
  if (!SplitUtil::BuildLoopExtensionWires(loop, blank_box, options, extensions).Succeeded())
    return false;

  const ZuGeVector3d normal = sketch->GetPlacement().axis(2).normal();
  const ZuGeInterval reach =
      SplitUtil::EvaluateExtrudeDist(normal, reference, Grown(blank_box, kSketchMargin));
  view_box.Extend(obx::get_entity_box(*wire));
  BBox swept = view_box.TransformBy(ZuGeMatrix3d::translation(normal * reach.lower));
  swept.Extend(view_box.TransformBy(ZuGeMatrix3d::translation(normal * reach.upper)));
  view_box = Grown(swept, kSketchMargin);

  const ZuGeVector3d offset = normal * reach.lower;
  ScopedBody sheet;
  // A failed sweep leaves no body to orient or to name.
  if (!SweepPreviewProfileSheet(wire.Release(), normal * reach.length(), &offset,
                                std::move(extensions), *sheet))
    return false;
  ZuGePoint3d point;
  ZuGeVector3d direction;
  uint32_t profile = 0;
  if (GetLoopOrientationRef(loop->GetLoop(), point, direction, profile)) {
    point += normal * reach.at(0.5);
    if (SplitUtil::CheckLatFaceDirection(*sheet, {point, direction, profile}) &&
        !obx::reverse_body(*sheet).Succeeded())
      return false;
  }
  FqxNameUtil::AddSketchNodeIdAsPathInGenTag(*sheet, sketch->GetNodeId());
  tool = sheet.Release();
  return true;
}

}  // namespace TrimUtil
