/*
 * Sorts model objects into the folders of a derive. FolderTypeOf tests the kind of object and
 * passes bodies, features and parameters to helpers that look at flags, template ids and
 * neighboring features; an object that fits nowhere gets kNone. Two small tables beside it give
 * the dump name of each type and the types that follow a design view.
 */
#include "module/derive/tree/folder_type.h"

#include <algorithm>

#include "module/derive/tree/body_feature_types.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/interfaces/comp_interface.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/services/document_services.h"

namespace {

using enum FolderType;

// Indexed by the numeric value of the folder type, so the entries must stay in the order of the
// enumeration. Entry 0 also serves as the answer for values out of range.
constexpr const wchar_t* kDumpNames[kFolderTypeCount] = {L"None",
                                                         L"Root",
                                                         L"Component",
                                                         L"SolidBodies",
                                                         L"SurfaceBodies",
                                                         L"Blocks",
                                                         L"Sketches",
                                                         L"3dSketches",
                                                         L"CompositeFeatures",
                                                         L"WorkGeometry",
                                                         L"Kuplets",
                                                         L"Parameters",
                                                         L"ParamReferenceDocParameters",
                                                         L"ParamModelParameters",
                                                         L"ParamUserParameters",
                                                         L"ParamReferenceParameters",
                                                         L"ParamExternalParameters",
                                                         L"Punches",
                                                         L"FPWorkGeometry",
                                                         L"SketchBlockInstances"};

constexpr FolderType kFoldersOfDesignViews[] = {
    kSolidBodies,  kSurfaceBodies,       kSketches, k3dSketches, kCompositeFeatures,
    kWorkGeometry, kSketchBlockInstances};

// Looks one step away from the body in both directions of its fragment for a work body
// initializer. A body without a fragment has no neighbors to ask and gives false.
bool IsDerivedWorkBody(const QoxBody& body) {
  const QoxFragment* fragment = body.GetFragment().Peek();
  if (!fragment) return false;
  const auto is_initializer = [](const ZmoRef<QoxFeature>& feature) {
    return feature.Peek()->GetTemplateGUID() == QoxWorkBodyInitializer::g_guid;
  };
  return std::ranges::any_of(fragment->GetImmediateKindOfSuccessors<QoxFeature>(&body),
                             is_initializer) ||
         std::ranges::any_of(fragment->GetImmediateKindOfPredecessors<QoxFeature>(&body),
                             is_initializer);
}

// A multi-body is settled first and never reaches the solid or surface folders. For a single body
// the surface flag decides, except that a thorough look moves a flagged body with a work body
// initializer to kSolidBodies; in any other mode the same body is kSurfaceBodies. The neighbor
// search runs only for flagged bodies, when thoroughness is asked for.
FolderType FolderOfBody(const QoxBody& body, Classify how) {
  const bool is_surface = body.IsFlagOn(kQoxWorkSurfaceFlag);
  if (ZmoIs<QoxMultiBody>(&body)) return is_surface ? kCompositeFeatures : kNone;
  if (!is_surface || (how == Classify::kThorough && IsDerivedWorkBody(body))) return kSolidBodies;
  return kSurfaceBodies;
}

FolderType FolderOfFeature(const QoxFeature& feature) {
  const WyxGUID type = feature.GetTemplateGUID();
  // These types are tested before IsSurfaceFeature, so a feature of one of them counts as solid
  // whatever that call would say.
  if (type == QoxDerivedBodyCopier::g_guid || type == QoxWorkBodyInitializer::g_guid ||
      type == QoxBodyInitializer::g_guid)
    return kSolidBodies;
  return type == QoxSurfaceBodyInitializer::g_guid || feature.IsSurfaceFeature() ? kSurfaceBodies
                                                                                 : kNone;
}

// The order of the tests matters: internal parameters get no folder at all, and a parameter that
// is both linked and a reference goes to kExternalParameters. User and model parameters are what
// remains once both flags are off.
FolderType FolderOfParameter(const QoxReal& parameter) {
  if (parameter.IsInternalParameter()) return kNone;
  if (parameter.IsFlagOn(QoxParameterFlag::kLinked)) return kExternalParameters;
  if (parameter.IsFlagOn(QoxParameterFlag::kReference))
    return parameter.IsDocumentParameter() ? kReferenceDocParameters : kReferenceParameters;
  return parameter.IsUserParameter() ? kUserParameters : kModelParameters;
}

// Work geometry of the part's flat pattern, which lives in the flat pattern's own fragment.
bool IsInFlatPattern(const ZmoRef<>& object) {
  const SvxPart* part = SvxPart::Of(object);
  const auto flat_pattern = part ? part->GetFlatPattern() : nullptr;
  const auto node = ZmoCast<QoxNode>(object);
  // Compares fragments, so it is false for an object that is no node, and for a part without a
  // flat pattern.
  return flat_pattern && node && node.Peek()->GetFragment() == flat_pattern.Peek()->GetFragment();
}

}  // namespace

const wchar_t* DumpNameOf(FolderType type) {
  const auto index = static_cast<uint32_t>(type);
  // The cast to unsigned turns a negative value into a large one, so a single comparison catches
  // both ends of the range.
  return kDumpNames[index < kFolderTypeCount ? index : 0];
}

bool FollowsDesignView(FolderType type) {
  return std::ranges::count(kFoldersOfDesignViews, type) != 0;
}

// The first kind that matches decides, even when its helper answers kNone: an unflagged multi-body
// is not tried against the later kinds. It never returns kRoot, kComponent, kParameters or
// kSketchBlockInstances, so no object is assigned to those by this route.
FolderType FolderTypeOf(const ZmoRef<>& object, Classify how) {
  if (const auto body = ZmoCast<QoxBody>(object)) return FolderOfBody(*body.Peek(), how);
  if (const auto feature = ZmoCast<QoxFeature>(object)) return FolderOfFeature(*feature.Peek());
  if (ZmoIs<QoxSketchRigidSetDef>(object)) return kBlocks;
  if (ZmoIs<QoxPlanarSketch>(object) || ZmoIs<QoxAssemblySketch>(object)) return kSketches;
  if (ZmoIs<QoxSketch3d>(object)) return k3dSketches;
  // The flat pattern is looked up only for planes, lines and points; sketches have been sorted out
  // before, wherever they lie.
  if (ZmoIs<QoxPlane>(object) || ZmoIs<QoxLine3>(object) || ZmoIs<QoxPoint3>(object))
    return IsInFlatPattern(object) ? kFPWorkGeometry : kWorkGeometry;
  if (const auto parameter = ZmoCast<QoxReal>(object)) return FolderOfParameter(*parameter.Peek());
  if (ZmoIs<QoxCompInterfaceConstraint>(object)) return kKuplets;
  // A wire in space with a body of its own is a punch tool.
  if (const auto wire = ZmoCast<QoxWire3d>(object); wire && wire.Peek()->GetModelerBody())
    return kPunches;
  return kNone;
}
