/*
 * Hollows the bodies of a shell feature one by one. The values come from the preview packet or,
 * without one, from the stored states, and both are brought into one Request, so the later steps
 * hardly differ. Bodies that cannot be hollowed are dropped first, then dimensions are recorded,
 * lost inputs are judged, and HollowBody calls the kernel for each body left. A preview records no
 * dimensions and notes no body as modified.
 */
#include <algorithm>

#include "module/features/common/feature_run.h"
#include "module/features/common/thickness_dimension.h"
#include "module/features/shell/face_order.h"
#include "module/features/shell/preview_packet.h"
#include "module/features/shell/shell.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/hollow.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/naming/name_util.h"
#include "platform/services/document_services.h"
#include "platform/storage/database.h"

namespace {

using namespace QoxShell;

// The releases before this one made exact walls only.
constexpr uint32_t kFirstReleaseWithApproximateWalls = 9;
// The stored tolerance is a percentage of the thickness.
constexpr double kPercent = 0.01;
constexpr int32_t kApproximateAtOnce = 1;

// For all the bodies together.
struct Request {
  QoxOffsetType type = QoxOffsetType::kInward;
  double thickness = 0;
  // May hold faces of several bodies; HollowingOf picks out those of the body at hand.
  std::vector<ObxFACE> removed;
  // Keyed by face, so if a face is given two thicknesses the later one holds.
  std::map<ObxFACE, double> overrides;
  QoxBodies bodies;
  ObxOffsetApproximation approximation;
};

// A stored tolerance of 10 becomes 0.1, a tenth of the thickness. The numbers are cast as they
// come, so they must match the kernel's enumerators.
ObxOffsetApproximation ApproximationOf(double tolerance, int32_t type, int32_t compute_type) {
  return {.kind = static_cast<ObxApproximation>(type),
          .tolerance = tolerance * kPercent,
          .at_once = compute_type == kApproximateAtOnce};
}

std::optional<Request> RequestOf(const QoxShellPreviewPacket& packet) {
  Request request{
      .type = static_cast<QoxOffsetType>(packet.GetShellType()),
      .thickness = packet.GetDefaultThickness(),
      .removed = packet.GetRemovalFaces(),
      .bodies = packet.GetBlankBodies(),
      .approximation = ApproximationOf(packet.GetApproxTolerance(),
                                       static_cast<int32_t>(packet.GetApproxOffsetType()),
                                       static_cast<int32_t>(packet.GetApproxOffsetComputeType()))};
  const std::vector<ObxFACE> faces = packet.GetOverrideFaces();
  const std::vector<double> thicknesses = packet.GetOverrideThicknesses();
  // Faces without any thicknesses count as no overrides, and the shell keeps its usual thickness
  // there.
  if (thicknesses.empty()) return request;
  // Thicknesses are paired with faces by index, so too few refuse the request; surplus ones are
  // ignored.
  if (thicknesses.size() < faces.size()) return std::nullopt;
  for (size_t i = 0; i < faces.size(); ++i) request.overrides[faces[i]] = thicknesses[i];
  return request;
}

std::vector<ZmoRef<QoxThicknessOverride>> OverridesOf(const QoxStates& states) {
  if (const auto set = states.At<QoxThicknessOverrideSet>(kOverrides))
    return set->GetThicknessOverrides();
  return {};
}

std::optional<Request> RequestOf(const QoxStates& states) {
  const auto type = states.At<QoxShellTypeEnum>(kType);
  const auto thickness = states.At<QoxReal>(kThickness);
  // These five states must be present. Removed faces and overrides may be absent, which leaves
  // their lists empty.
  if (!type || !thickness || !states.At<QoxReal>(kApproxTolerance) ||
      !states.At<QoxApproxOffsetEnum>(kApproxType) ||
      !states.At<QoxApproxOffsetComputeTypeEnum>(kApproxComputeType))
    return std::nullopt;

  Request request{.type = type->Get(),
                  .thickness = thickness->GetValue(),
                  .approximation = ApproximationOf(
                      states.At<QoxReal>(kApproxTolerance)->GetValue(),
                      states.At<QoxApproxOffsetEnum>(kApproxType)->Get(),
                      states.At<QoxApproxOffsetComputeTypeEnum>(kApproxComputeType)->Get())};
  if (const auto faces = states.At<QoxFaceSet>(kRemovedFaces))
    request.removed = faces->GetModelerFaces();
  for (const auto& own : OverridesOf(states)) {
    // One incomplete override refuses the whole request. RecordDimensions relies on this when it
    // uses the face set and thickness unchecked.
    if (!own->GetFaceSet() || !own->GetThickness()) return std::nullopt;
    for (const ObxFACE& face : own->GetFaceSet()->GetModelerFaces())
      request.overrides[face] = own->GetThickness()->GetValue();
  }
  if (const auto bodies = states.At<QoxBodyStateSet>(kBodies)) request.bodies = bodies->GetBodies();
  // The single body may itself be null; HasNoLumps then sorts it out in ShellComputer.
  if (request.bodies.empty()) request.bodies = {states.At<QoxBody>(kSingleBody)};
  return request;
}

bool HasNoLumps(const ZmoRef<QoxBody>& body) {
  return !body || obx::get_all_lumps(body->GetModelerBody()).empty();
}

bool IsOpenSolid(const ZmoRef<QoxBody>& body) {
  return FqxNameUtil::IsDeleteFaceOpenSolid(body->GetModelerBody());
}

// One for each override, and one of the usual thickness on each body.
void RecordDimensions(const QoxStates& states, const Request& request) {
  const auto dimensions = states.At<QoxFeatureDimInfoState>(kDimensions);
  if (!dimensions) return;
  // An override whose faces are all gone gets no dimension, as there is no face to put it on.
  for (const auto& own : OverridesOf(states))
    if (const auto faces = own->GetFaceSet()->GetModelerFaces(); !faces.empty())
      dimensions->AddFeatureDimInfo(
          ThicknessDimension(faces.front(), own->GetThickness(), request.type));

  // A removed face has no wall to measure and an override has its own dimension, so the usual
  // thickness goes on the first face that is neither. A body without such a face gets none.
  const auto is_usual = [&](const ObxFACE& face) {
    return !request.overrides.contains(face) && std::ranges::count(request.removed, face) == 0;
  };
  for (const auto& body : request.bodies) {
    const std::vector<ObxFACE> faces = obx::get_all_faces(body->GetModelerBody());
    if (const auto face = std::ranges::find_if(faces, is_usual); face != faces.end())
      dimensions->AddFeatureDimInfo(
          ThicknessDimension(*face, states.At<QoxReal>(kThickness), request.type));
  }
}

// A shell goes on without the faces that it has lost, and is sick for it.
bool InputsUsable(FeatureRun& run, const QoxStates& states, bool is_preview) {
  if (run.InputsUsable()) return true;
  bool goes_on = is_preview, has_lost_faces = false;
  for (const auto& set :
       {states.At<QoxStateSet>(kRemovedFaces), states.At<QoxStateSet>(kOverrides)}) {
    // Only the two face sets can excuse unusable inputs. If neither is comatose, the trouble lies
    // elsewhere and the shell fails.
    if (is_preview || !set || !set->IsComatose()) continue;
    goes_on = true;
    // A comatose set that is null had no faces to lose, so by itself it does not make the feature
    // sick.
    has_lost_faces = has_lost_faces || !set->IsNull();
  }
  if (has_lost_faces) {
    run.Feature()->SetSick();
  } else if (goes_on) {
    // Clears what the failed input check may have left on the feature, in a preview as well as for
    // a null set.
    run.Feature()->SetHealthy();
    WyxHospital::DischargePatient(run.Feature());
  }
  return goes_on;
}

// A document that asks for the offsets of older releases keeps exact walls, and so does one of a
// release that knew no other.
bool IsLegacy(const ZmoRef<QoxBody>& body) {
  const auto fragment = body->GetFragment();
  if (SvxDocumentData::IsLegacyOffsetDocument(fragment ? fragment.Peek()->GetContainer() : nullptr))
    return true;
  const ZmoDatabase* document = Zmo::DatabaseOf(body);
  // A body outside any database does not count as legacy. A document written by release 8 does,
  // one by release 9 does not.
  return document && document->WrittenBy().MajorRelease() < kFirstReleaseWithApproximateWalls;
}

ObxHollowing HollowingOf(const Request& request, const ObxBODY& body, bool legacy) {
  using enum QoxOffsetType;
  const bool both_ways = request.type == kBothWays;
  // Both ways splits each thickness: 4 gives 2 inward and 2 outward, and an override of 6 is
  // handed on as 3.
  const double share = both_ways ? 0.5 : 1;
  ObxHollowing hollowing;
  // For a legacy body the approximation keeps its default, whatever the request says.
  if (!legacy) hollowing.approximation = request.approximation;
  if (both_ways || request.type == kInward) hollowing.inward = share * request.thickness;
  if (both_ways || request.type == kOutward) hollowing.outward = share * request.thickness;
  // The request covers all the bodies, but the kernel is given one at a time, so faces of other
  // bodies are held back.
  for (const ObxFACE& face : request.removed)
    if (obx::get_body(face) == body) hollowing.openings.push_back(face);
  for (const auto& [face, thickness] : request.overrides)
    if (obx::get_body(face) == body) hollowing.overrides[face] = share * thickness;
  return hollowing;
}

// The faces whose walls or thickness the feature was told: their features' names are matched.
std::vector<ObxFACE> ChosenFaces(const Request& request) {
  std::vector<ObxFACE> faces = request.removed;
  for (const auto& [face, thickness] : request.overrides) faces.push_back(face);
  return faces;
}

WyxResult HollowBody(FeatureRun& run, const Request& request, const ZmoRef<QoxBody>& node) {
  const ObxBODY& body = node->GetModelerBody();
  // Marks the faces the body has now, so it must be made before the hollowing and live until it is
  // over; its destructor takes the marks off again.
  const QoxShellOperationFaceOrderOperator order(body);
  auto* handed = run.HandedNames();
  if (handed)
    handed->MatchGeneratedName(run.Feature(), body, FeatureRun::OwnersOf(ChosenFaces(request)),
                               false);
  const WyxResult result = QoxKernelModeler::HollowBody(
      run.Identifier(), body, HollowingOf(request, body, IsLegacy(node)), run.TagOptions());
  // Comes before the result is looked at, so that the matched names leave the body after a failure
  // too.
  if (handed) handed->StripMatchedAttribute(run.Feature(), body);
  if (result.Succeeded()) return result;
  // The kernel's own results say what to change; a bare exception does not.
  return run.Fail<QoxDiagShellComputeFailures>(
      result.Code() == obx::kOperationFailed ? run.Error(TvxMessage::kHollowingFailed) : result);
}

}  // namespace

WyxResult ShellComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Shelling");
  const auto* packet = run.PreviewPacket<QoxShellPreviewPacket>();
  // A packet replaces the stored states entirely; the two are not mixed.
  std::optional<Request> request = packet ? RequestOf(*packet) : RequestOf(states);
  if (!run.Feature() || !request) return run.FailOnInputs();

  // Must run before IsOpenSolid, which uses the body without a null check. The two filters also
  // lead to different errors when nothing is left.
  std::erase_if(request->bodies, HasNoLumps);
  if (request->bodies.empty())
    return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);
  std::erase_if(request->bodies, IsOpenSolid);
  if (request->bodies.empty()) return run.Error(TvxMessage::kBodyLeftOpen);

  // Uses the filtered bodies, and runs before the inputs are judged, so a shell that then fails on
  // them has its dimensions all the same.
  if (!packet) RecordDimensions(states, *request);
  if (!InputsUsable(run, states, packet != nullptr)) return run.FailOnInputs(Wyx::kComatose);

  WyxResult first_failure;
  for (const auto& body : request->bodies) {
    const WyxResult result = HollowBody(run, *request, body);
    if (result.Succeeded() && !packet) run.NoteModified(body);
    // A failed body does not stop the others. With success, failure A, success, failure B, the
    // feature reports A.
    if (first_failure.Succeeded()) first_failure = result;
  }
  return first_failure;
}
