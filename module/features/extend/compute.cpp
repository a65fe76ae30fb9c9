/*
 * Computes the extend feature on the blank's sheet body. ExtendComputer checks the inputs and
 * hands over to Extend, which gathers the edges, type and blank into an Extension and picks one of
 * two ways by the termination. ExtendByDistance goes through the edges in contiguous groups, while
 * ExtendToLimit first finds or makes a limit body and then extends all the edges in one call. The
 * FeatureRun passed along supplies the identifier, the partition and the error reports, and is
 * told of the blank after success.
 */
#include "module/features/common/feature_run.h"
#include "module/features/extend/extend.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/body.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/sheets.h"
#include "platform/model/bodies/body.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"

namespace {

using namespace ExtendUtil;

// How far the limit face and work plane reach beyond the sheet, as a multiple of its size.
constexpr double kLimitReach = 4;

// What both ways of extending need. Extend fills in the edges first, and the blank and type only
// as the states prove present.
struct Extension {
  std::vector<ObxEDGE> edges;
  ObxSheetExtend::EEdgeExtensionType type;
  ZmoRef<QoxBody> blank;
};

// The diagonal of the bounding box: a box of 3 by 4 by 12 gives 13.
double SizeOf(const ObxBODY& body) {
  const BBox box = obx::get_entity_box(body);
  return box.min.distanceTo(box.max);
}

// Edges that join up are extended together and separate runs one after another: two touching edges
// and one apart make two calls. A failing group ends the loop, after the calls for the groups
// before it have been made.
WyxResult ExtendByDistance(const FeatureRun& run, const QoxStates& states,
                           const Extension& extension) {
  const auto distance = GetState_Distance(states);
  if (!distance) return Wyx::kInputMissing;
  std::vector<std::vector<ObxEDGE>> groups;
  if (!obx::group_contiguous_edges(extension.edges, groups))
    return run.Error(TvxMessage::kNoEdgesToExtend);
  for (const auto& group : groups) {
    const WyxResult result = QoxKernelModeler::PerformExtend(
        run.Identifier(), {.sheet = extension.blank->GetModelerBody(),
                           .edges = group,
                           .extension = extension.type,
                           .distance = distance->GetValue()});
    if (!result.Succeeded()) return result;
  }
  return {};
}

// A disk on the plane around the sheet, large enough for the extension to meet.
WyxResult PlaneBody(const FeatureRun& run, const QoxPlane& plane, const ObxBODY& sheet,
                    ScopedBody& body) {
  const ZuGePlane& geometry = plane.GetPlane();
  const BBox box = obx::get_entity_box(sheet);
  // The disk is centred on the point of the plane nearest the middle of the sheet, so that its
  // reach is spent around the sheet and not around the plane's own origin.
  const ZuGePoint3d center = geometry.closestPointTo(box.Center());
  // The distance to the plane is added so that a far plane gets a larger disk. A sheet of size 10
  // whose centre is 5 away gives 4 * (10 + 5) = 60.
  const double radius = kLimitReach * (SizeOf(sheet) + center.distanceTo(box.Center()));
  return obx::make_planar_disk(center, geometry.normal(), radius, *body, run.Partition());
}

// A plane wins over a face, and a face is either carried on beyond its edges or used through its
// body as it is. The three states must exist even when unused: a missing one is an error, whereas
// one that is present but null just means that nothing was chosen.
WyxResult ExtendToLimit(const FeatureRun& run, const QoxStates& states,
                        const Extension& extension) {
  const auto plane = GetState_ToPlane(states);
  const auto extends_limit = GetState_ExtendTermination(states);
  const auto face = GetState_ToSurface(states);
  if (!plane || !extends_limit || !face) return Wyx::kInputMissing;
  const ObxBODY sheet = extension.blank->GetModelerBody();

  // Made here, and so deleted here.
  ScopedBody made;
  ObxBODY limit;
  if (!plane->IsNull()) {
    if (const WyxResult result = PlaneBody(run, *plane, sheet, made); !result.Succeeded())
      return result;
    limit = *made;
  } else if (!face->IsNull() && extends_limit->GetValue()) {
    const std::vector<ObxFACE> faces = face->GetFace();
    // The matched face may no longer resolve to a face. When it resolves to several, the first
    // serves as the limit.
    if (faces.empty()) return Wyx::kInputMissing;
    // The reach follows the sheet and not the limit face: a sheet of size 10 asks for 40.
    const WyxResult result = obx::make_sheet_beyond_face(faces.front(), kLimitReach * SizeOf(sheet),
                                                         *made, run.Partition());
    if (!result.Succeeded()) return result;
    limit = *made;
  } else if (!face->IsNull()) {
    // This body belongs to the model, so it is not put in the scoped holder, which would delete it
    // on return.
    limit = face->GetModelerBody();
  }
  // Reached with an empty limit when neither a plane nor a face was chosen, or when the face has
  // no body.
  if (!limit) return Wyx::kInputMissing;
  return QoxKernelModeler::PerformExtend(run.Identifier(), {.sheet = sheet,
                                                            .edges = extension.edges,
                                                            .extension = extension.type,
                                                            .termination = ObxSheetExtend::kToLimit,
                                                            .limit = limit});
}

// An empty edge list is reported before the other states are looked at, so the user hears about
// the edges first. The blank is tested twice, for the state itself and then for a modeler body
// inside it, because both extending functions use that body unchecked.
WyxResult Extend(FeatureRun& run, const QoxStates& states) {
  const auto edges = GetState_Edges(states);
  if (!edges) return Wyx::kInputMissing;
  Extension extension{.edges = ConvertEdgesToObx(edges->GetEdges())};
  if (extension.edges.empty()) return run.Error(TvxMessage::kNoEdgesToExtend);
  const auto type = GetState_ExtensionType(states);
  const auto termination = GetState_TerminationType(states);
  extension.blank = GetState_BlankBody(states);
  if (!type || !termination || !extension.blank || !run.Feature()) return Wyx::kInputMissing;
  if (!extension.blank->GetModelerBody()) return Wyx::kInputMissing;
  extension.type = ConvertEdgeExtensionEnumToObx(type->Get());

  const WyxResult result =
      ConvertTerminationEnumToObx(termination->Get()) == ObxSheetExtend::kToLimit
          ? ExtendToLimit(run, states, extension)
          : ExtendByDistance(run, states, extension);
  // Noted only after success, so a failed run does not report the blank as modified.
  if (result.Succeeded()) run.NoteModified(extension.blank);
  return result;
}

}  // namespace

// Unusable inputs end the run before any geometry is touched. Without a feature that check is
// skipped, and Extend itself then fails at the latest when it asks for the feature. The last test
// is IsOk, not the Succeeded used in the steps above it.
WyxResult ExtendComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Extend");
  if (run.Feature() && !run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);
  const WyxResult result = Extend(run, states);
  if (!result.IsOk() && run.Feature()) run.Feature()->SetComatose();
  return result;
}
