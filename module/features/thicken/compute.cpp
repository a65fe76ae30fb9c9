/*
 * Computes a thicken: it builds a slab from chosen faces or a quilt and combines it with bodies,
 * moves the faces of the body itself, or makes an offset surface. ThickenComputer turns either a
 * preview packet or the feature's states into one Request, and Thickening works from that. Its Run
 * picks the blank first and gathers the faces second, because gathering may exchange the blank,
 * and then takes one of three ways. Changed bodies collect in an Outcome, which Finish reports to
 * the run when the work succeeded and was no preview.
 */
#include <algorithm>
#include <optional>

#include "module/features/common/feature_run.h"
#include "module/features/common/matched_handed_names.h"
#include "module/features/thicken/blending.h"
#include "module/features/thicken/composer.h"
#include "module/features/thicken/dimensions.h"
#include "module/features/thicken/preview_packet.h"
#include "module/features/thicken/slab.h"
#include "module/features/thicken/thicken.h"
#include "module/features/thicken/thicken_util.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/body.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/features/offset_states.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"
#include "platform/services/feature_services.h"

namespace {

using namespace QoxThicken;

// What the thicken is asked to do, from its states or from a preview packet.
struct Request {
  QoxOperation operation = QoxOperation::kJoin;
  bool reverse = false;
  bool two_way = false;
  bool auto_face_chain = false;
  bool quilt_mode = false;
  double quilt_distance = 0;
  bool vertical_faces = false;
  bool auto_blend = false;
  bool reblend = false;
  // A packet brings its own type. From the states it starts as a distance, and GatherFaces changes
  // it when a composer drives a thickness.
  EThickenValueType value_type = EThickenValueType::kDistance;
  QoxApproxOffset approximation;  // as stored, the tolerance in percent
  ZmoRef<QoxBody> quilt;
  ZmoRef<QoxBody> blank;   // of a surface
  ZmoRef<QoxBody> output;  // of a surface
  // Filled for every operation except a surface, which has `blank` instead.
  QoxBodies bodies;
  QoxThickenFaceOffsetList list;

  bool MakesSurface() const { return operation == QoxOperation::kSurface; }
};

// Reads through the state without a test, so HasStates must have passed first.
bool Flag(const QoxStates& states, State index) { return states.At<QoxBool>(index)->GetValue(); }

// The states that every thicken has; a feature that lacks one cannot compute.
bool HasStates(const QoxStates& states) {
  for (const State flag :
       {kReverse, kTwoWay, kAutoFaceChain, kQuiltMode, kVerticalFaces, kAutoBlend, kReblend})
    if (!states.At<QoxBool>(flag)) return false;
  // Together with the flags above, these are the states that RequestOf reads through untested. The
  // quilt, output, blank and bodies are not asked for here, since an absent one is dealt with
  // later, in Run and the methods it calls.
  return states.At<QoxOperationEnum>(kOperation) && states.At<QoxReal>(kQuiltDistance) &&
         states.At<QoxReal>(kApproxTolerance) && states.At<QoxApproxOffsetEnum>(kApproxType) &&
         states.At<QoxApproxOffsetComputeTypeEnum>(kApproxComputeType);
}

Request RequestOf(const QoxStates& states) {
  Request request{
      .operation = states.At<QoxOperationEnum>(kOperation)->Get(),
      .reverse = Flag(states, kReverse),
      .two_way = Flag(states, kTwoWay),
      .auto_face_chain = Flag(states, kAutoFaceChain),
      .quilt_mode = Flag(states, kQuiltMode),
      .quilt_distance = states.At<QoxReal>(kQuiltDistance)->GetValue(),
      .vertical_faces = Flag(states, kVerticalFaces),
      .auto_blend = Flag(states, kAutoBlend),
      .reblend = Flag(states, kReblend),
      .approximation = {.type = states.At<QoxApproxOffsetEnum>(kApproxType)->Get(),
                        .compute_type =
                            states.At<QoxApproxOffsetComputeTypeEnum>(kApproxComputeType)->Get(),
                        .tolerance = states.At<QoxReal>(kApproxTolerance)->GetValue()},
      .quilt = states.At<QoxBody>(kQuilt),
      .output = states.At<QoxBody>(kOutput)};
  if (request.MakesSurface()) {
    request.blank = states.At<QoxBody>(kBlank);
  } else if (const auto bodies = states.At<QoxBodyStateSet>(kBodies)) {
    request.bodies = bodies->GetBodies();
  }
  return request;
}

// A preview takes its whole request from the packet; Run then reads nothing from the states.
Request RequestOf(const QoxThickenPreviewPacket& packet) {
  Request request{.operation = static_cast<QoxOperation>(packet.GetOperationType()),
                  .reverse = packet.GetIsReverse(),
                  .two_way = packet.GetIsTowWay(),
                  .auto_face_chain = packet.GetIsAutoFaceChain(),
                  .quilt_mode = packet.GetIsQuiltBody(),
                  .quilt_distance = packet.GetQuiltOffsetVal(),
                  .vertical_faces = packet.GetIsVerticalFaces(),
                  .auto_blend = packet.GetIsAutomaticBlending(),
                  .reblend = packet.GetIsReblend(),
                  .value_type = packet.GetThickenValueType(),
                  .approximation = {.type = packet.GetApproxOffsetType(),
                                    .compute_type = packet.GetApproxOffsetComputeType(),
                                    .tolerance = packet.GetApproxOffsetTolerance()},
                  .quilt = packet.GetQuiltBody(),
                  .output = packet.GetOutputSurfaceBody()};
  if (request.MakesSurface()) {
    request.blank = packet.GetBlankBody();
  } else {
    request.bodies = packet.GetBlankBodies();
  }
  return request;
}

// Each chosen face, followed by those that run smoothly on from it; a face already there is not
// walked again.
std::vector<ObxFACE> TangentChain(const std::vector<ObxFACE>& faces) {
  std::vector<ObxFACE> chain;
  for (const ObxFACE& face : faces) {
    // Chosen A and B, with B and C running on from A, give A, B, C: B is already there when its
    // turn comes.
    if (std::ranges::count(chain, face) > 0) continue;
    chain.push_back(face);
    for (const ObxFACE& tangent : obx::find_tangent_faces(face)) chain.push_back(tangent);
  }
  return chain;
}

// Needs a list with at least one set, whose first set has a face: the body of that face is what
// the others are compared with.
bool HaveOneOwner(const QoxThickenFaceOffsetList& list) {
  const ObxBODY owner = obx::get_body(list.front().faces.front());
  return std::ranges::all_of(list, [&](const QoxThickenFaceOffset& pair) {
    return std::ranges::all_of(pair.faces,
                               [&](const ObxFACE& face) { return obx::get_body(face) == owner; });
  });
}

// A sheet fails this test, and so does a body that has no geometry yet.
bool IsUsableBlank(const ZmoRef<QoxBody>& body) {
  return body && body->GetModelerBody() && body->GetType() == Gyx::BodyType::kSolid;
}

// The body that the thicken changes, or the failure when there is none it can take.
std::optional<ZmoRef<QoxBody>> ChooseBlank(FeatureRun& run, const Request& request, bool is_preview,
                                           WyxResult& failure) {
  const size_t count = request.bodies.size();
  // A new body needs an entry too, since that entry receives the slab as its geometry; with two
  // entries the receiver would be undecided.
  if (count == 0 || (request.operation == QoxOperation::kNewBody && count > 1)) {
    failure = run.FailOnInputs(Wyx::kComatose);
    return std::nullopt;
  }
  if (request.operation == QoxOperation::kJoin && count > 1) {
    failure = run.FailPlainly(TvxMessage::kNotOneBody);
    return std::nullopt;
  }
  // A cut, an intersection and a blend work on geometry that is already there. A join may take a
  // body without any, because Run then treats it as a new body.
  const bool needs_geometry = request.operation == QoxOperation::kCut ||
                              request.operation == QoxOperation::kIntersect || request.auto_blend;
  if (!needs_geometry) return request.bodies.front();
  // The first usable body serves as blank: for a cut with a sheet, solid A and solid B, that is A.
  // CombineWithBodies still goes through the whole list.
  const auto found = std::ranges::find_if(request.bodies, IsUsableBlank);
  if (found != request.bodies.end()) return *found;
  failure = is_preview
                ? run.Error(TvxMessage::kNoParticipatingBody)
                : run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);
  return std::nullopt;
}

// A composer that sizes cylinders moves the faces of the body that they are on: that body becomes
// the blank.
void TakeOwnerAsBlank(const QoxStates& states, const ZmoRef<QoxBody>& owner, Request& request,
                      ZmoRef<QoxBody>& blank) {
  if (request.bodies.empty() || !owner || owner == blank ||
      !obx::is_solid_body_comprehensive_test(owner->GetModelerBody()))
    return;
  // The owner takes the old blank's place and the others keep theirs: bodies A and B with blank A
  // and owner C become C and B.
  std::ranges::replace(request.bodies, blank, owner);
  blank = owner;
  // The state is rewritten as well, so that the feature's bodies agree with the request and the
  // blank.
  if (const auto bodies = states.At<QoxBodyStateSet>(kBodies)) bodies->SetBodies(request.bodies);
}

// The face/offset list of the thickness overrides, and the dimension of the first face of each.
void GatherFaces(FeatureRun& run, const QoxStates& states, Request& request,
                 ZmoRef<QoxBody>& blank) {
  const auto dimensions = states.At<QoxFeatureDimInfoState>(kDimensions);
  // Cleared ahead of the early return below, so that quilt mode also starts without the dimensions
  // of an earlier compute. AddQuiltDimension puts in its own later.
  if (dimensions) dimensions->ClearFeatureDimInfo();
  const SvxThreadFactory* threads = SvxThreadFactory::Get();
  const auto overrides = states.At<QoxThicknessOverrideSet>(kOverrides);
  if (request.quilt_mode || !overrides) return;
  bool is_first = true;
  ZmoRef<QoxBody> owner;
  for (const auto& own : overrides->GetThicknessOverrides()) {
    const auto set = own->GetFaceSet();
    const auto thickness = own->GetThickness();
    // An incomplete override does not end the loop: the others still get their dimensions, and Run
    // turns the comatose mark into a failure afterwards.
    if (!set || !thickness) {
      run.Feature()->SetComatose();
      continue;
    }
    const QoxFaceLists lists = set->GetFaceLists();
    // The owner is sought once, at the first override that has both a set and a thickness. The
    // exchange comes first in the condition, so the flag drops even when that set is empty.
    if (std::exchange(is_first, false) && !set->GetFaces().empty()) {
      if (!lists.empty() && !lists.front().empty() && run.Part())
        owner = run.Part()->GetBody(lists.front().front());
      if (!owner) run.Feature()->SetComatose();
    }
    // The type stays for the overrides that follow, driven or not.
    const auto composer = QoxThickenComposer::Of(thickness);
    // This runs before the dimensions are added, because the type decides whether the face gets a
    // distance or a cylinder dimension.
    if (composer) {
      request.value_type = composer->GetValueType();
      TakeOwnerAsBlank(states, owner, request, blank);
    }
    std::vector<ObxFACE> faces;
    for (size_t j = 0; j < lists.size(); ++j) {
      if (j == 0 && !lists[j].empty() && dimensions) {
        if (request.value_type == EThickenValueType::kDistance) {
          AddThickenDimInfo(lists[j].front(), thickness, request.reverse, request.two_way,
                            *dimensions);
        } else {
          AddThickenCylinderDimInfo(lists[j].front(), thickness, request.value_type, *dimensions);
        }
      }
      // A new diameter would leave the size of a thread on the face wrong.
      for (const ObxFACE& face : lists[j]) {
        if (composer && threads && threads->IsThreadedFace(face)) {
          // The break leaves this list only. What stops the thicken is the mark on the feature,
          // which Run tests once the faces are gathered.
          run.Feature()->SetComatose();
          break;
        }
        faces.push_back(face);
      }
    }
    if (faces.empty()) continue;
    if (request.auto_face_chain) faces = TangentChain(faces);
    ThickenUtil::CreateThickenFaceOffsetList(request.reblend, request.value_type, faces,
                                             thickness->GetValue(), request.list);
  }
}

// The offsets of a preview are used as they come: composers, threads and dimensions are not looked
// at here. Empty sets are dropped, since later code reads the first face of the first set.
void TakePacketFaces(const QoxThickenPreviewPacket& packet, Request& request) {
  if (request.quilt_mode) return;
  for (auto& [faces, offset] : packet.GetFaceOffsetPairList()) {
    if (faces.empty()) continue;
    request.list.push_back({request.auto_face_chain ? TangentChain(faces) : faces, offset});
  }
}

// The bodies of the part's that the thicken changed.
class Outcome {
 public:
  // A surface can be made without a blank, so a null body is passed over.
  void Changed(const ZmoRef<QoxBody>& body) {
    if (body) changed_.push_back(body);
  }
  void Combined(bool had_effect) {
    combined_ = true;
    any_effect_ = any_effect_ || had_effect;
  }
  // At least one boolean must have run, so a blend or a new body is not reported as having had no
  // effect. With three bodies cut, one that changed is enough to make this false.
  bool HadNoEffect() const { return combined_ && !any_effect_; }
  const QoxBodies& ChangedBodies() const { return changed_; }

 private:
  QoxBodies changed_;
  bool combined_ = false;
  bool any_effect_ = false;
};

// Bodies that lie apart settle the boolean by themselves: a join adds the tool beside the body, an
// intersection empties it, and only a cut leaves it as it was.
WyxResult Combine(FeatureRun& run, QoxOperation operation, const ObxBODY& tool,
                  const ZmoRef<QoxBody>& body, Outcome& outcome) {
  const ObxBODY& blank = body->GetModelerBody();
  bool handled = false;
  WyxResult result = QoxKernelModeler::PerformSmartBoolean(operation, tool, blank, &handled);
  if (!result.Succeeded()) return run.Fail(result);
  // Holds as the answer when the smart boolean has handled the bodies: true for a join or an
  // intersection, false for a cut.
  bool changed = operation != QoxOperation::kCut;
  if (!handled) {
    // Has to be read before the boolean, which changes the blank. Filling an empty body then
    // counts as a change, whatever the boolean reports.
    const bool was_empty = obx::get_all_lumps(blank).empty();
    result = QoxKernelModeler::PerformBoolean(operation, tool, blank, &changed);
    if (!result.Succeeded()) return run.Fail(result);
    changed = changed || was_empty;
    run.NoteRollback();
  }
  // A body that the boolean emptied is no result: the engine puts it back.
  if (const WyxResult emptied = run.FailIfEmptied(blank); !emptied.Succeeded()) return emptied;
  // Recorded after the check for an emptied body, so that one is not listed as changed.
  outcome.Combined(changed);
  if (changed) outcome.Changed(body);
  return result;
}

// Cuts and intersections go into every body that takes part, each of the others with a copy of the
// tool; every body is tried, and the first failure is the answer.
WyxResult CombineWithBodies(FeatureRun& run, QoxOperation operation, ScopedBody tool,
                            const ZmoRef<QoxBody>& blank, const QoxBodies& bodies,
                            Outcome& outcome) {
  if (operation == QoxOperation::kNewBody) operation = QoxOperation::kJoin;
  // A join has a single body, as ChooseBlank refuses more, so the tool itself goes in and no copy
  // is needed.
  if (operation != QoxOperation::kCut && operation != QoxOperation::kIntersect)
    return Combine(run, operation, tool.Release(), blank, outcome);
  // Bodies that are no solids or have no geometry are left out here without a failure.
  QoxBodies targets;
  std::ranges::copy_if(bodies, std::back_inserter(targets), IsUsableBlank);
  WyxResult first_failure;
  for (size_t i = 0; i < targets.size(); ++i) {
    ScopedBody own;
    WyxResult result;
    // The last target takes the tool itself: three targets need two copies. It must be the last,
    // because the copies are made from the tool.
    if (i + 1 == targets.size()) {
      own = std::move(tool);
    } else {
      result = obx::copy_body(*tool, *own, obx::PartitionOf(*tool));
    }
    if (result.Succeeded()) result = Combine(run, operation, own.Release(), targets[i], outcome);
    // A failed copy or boolean does not end the loop. If the first and third targets fail, the
    // second is still changed and the failure of the first is returned.
    if (first_failure.Succeeded() && !result.Succeeded()) first_failure = result;
  }
  return first_failure;
}

// Carries out one request. A null packet means a compute of the feature, any other a preview. The
// private methods lean on the checks that Run makes before it calls them, and the run is held by
// reference, so it has to outlive this object.
class Thickening {
 public:
  Thickening(FeatureRun& run, const QoxThickenPreviewPacket* packet, Request request)
      : run_(run), packet_(packet), request_(std::move(request)) {}

  WyxResult Run(const QoxStates& states) {
    if (!request_.MakesSurface()) {
      WyxResult failure;
      const auto blank = ChooseBlank(run_, request_, packet_ != nullptr, failure);
      if (!blank) return failure;
      blank_ = *blank;
    } else {
      blank_ = request_.blank;
    }
    if (packet_) {
      TakePacketFaces(*packet_, request_);
    } else {
      GatherFaces(run_, states, request_, blank_);
    }
    // Read only now, since GatherFaces may have put the owner of the faces in place of the blank.
    const ObxBODY blank_body = blank_ ? blank_->GetModelerBody() : ObxBODY();
    // When this is false, Thicken does no boolean with the blank. A blank without geometry counts
    // as true, and Thicken tests for that case by itself.
    const bool opens_no_solid = !blank_body || !FqxNameUtil::IsDeleteFaceOpenSolid(blank_body);
    QoxOperation operation = request_.operation;
    // The geometry settles which of the two it is: a join with nothing to join to becomes a new
    // body, and a new body whose receiver already has geometry becomes a join. The two tests
    // exclude each other, so the second cannot undo the first.
    if (!blank_body && operation == QoxOperation::kJoin) operation = QoxOperation::kNewBody;
    if (blank_body && operation == QoxOperation::kNewBody) operation = QoxOperation::kJoin;

    // Previews are tested as well, because FacesBody reads through the quilt without a test.
    if (request_.quilt_mode && (!request_.quilt || !request_.quilt->GetModelerBody()))
      return run_.FailOnInputs(Wyx::kComatose);
    if (!packet_) {
      // Must follow GatherFaces, whose comatose marks for incomplete overrides, a missing owner or
      // threaded faces take effect here.
      if (!run_.InputsUsable() || run_.Feature()->IsComatose())
        return run_.FailOnInputs(Wyx::kComatose);
      if (request_.quilt_mode) AddQuiltDimension(states);
    }
    // Past this point the list has a first set unless quilt mode is on, and FacesBody and
    // MakeSurface count on it.
    if (!request_.quilt_mode && request_.list.empty()) return run_.FailOnInputs(Wyx::kComatose);

    // A local of Run, so it lives until whichever branch below has finished.
    const MatchedHandedNames matched(run_, FacesBody(), ChosenFaces());
    // The order decides: a surface is made even with `auto_blend` set, and a blend disregards
    // whether a join, a cut or an intersection was asked for.
    if (request_.MakesSurface()) return MakeSurface();
    if (request_.auto_blend) return Blend();
    return Thicken(operation, blank_body, opens_no_solid);
  }

 private:
  // A preview hands the result back as it is; a compute of the feature passes it through the run.
  WyxResult Fail(const WyxResult& result) { return packet_ ? result : run_.Fail(result); }

  // The body whose faces the thicken takes: that of the chosen faces, or the quilt.
  ObxBODY FacesBody() const {
    if (request_.quilt_mode) return request_.quilt->GetModelerBody();
    return obx::get_body(request_.list.front().faces.front());
  }
  // Empty in quilt mode, where neither way of gathering faces fills the list.
  std::vector<ObxFACE> ChosenFaces() const {
    std::vector<ObxFACE> faces;
    for (const auto& pair : request_.list)
      faces.insert(faces.end(), pair.faces.begin(), pair.faces.end());
    return faces;
  }

  // What the caller of the compute asks for, or else the feature; a document of an older release
  // keeps the exact offsets that it had.
  ObxOffsetApproximation Approximation() const {
    if (run_.UsesLegacyOffsets()) return {};
    const QoxApproxOffset asked =
        QoxApproxOffsetComputeContextAttrib::Effective(run_.Context(), request_.approximation);
    return QoxOffsetApproximationOf(asked.tolerance, asked.type, asked.compute_type);
  }

  // The new faces are named by the schemes that the feature stored, in the names of the body that
  // they go into.
  FqxTagOptions TagOptions(const ZmoRef<QoxBody>& receiver) const {
    FqxTagOptions tags = run_.TagOptions(kTaggingKey, kLatestTaggingScheme);
    // Without a receiver the name table stays as the run supplied it.
    if (receiver) tags.name_table = receiver->GetContainerNameTable();
    return tags;
  }

  // A solid of the part chosen as quilt has lost faces: it is thickened as it stands.
  bool QuiltIsBrokenSolid() const {
    if (!request_.quilt || !run_.Part()) return false;
    // Both conditions are needed: a quilt that is not among the part's solids gives false, and so
    // does a solid that passes the test.
    const auto solids = run_.Part()->GetSolidBodies();
    return std::ranges::count(solids, request_.quilt) > 0 &&
           !obx::is_solid_body_comprehensive_test(request_.quilt->GetModelerBody());
  }

  void AddQuiltDimension(const QoxStates& states) {
    const auto dimensions = states.At<QoxFeatureDimInfoState>(kDimensions);
    // The dimension hangs on the quilt's first face; a quilt without faces gets none.
    const auto faces = obx::get_all_faces(request_.quilt->GetModelerBody());
    if (dimensions && !faces.empty())
      AddThickenDimInfo(faces.front(), states.At<QoxReal>(kQuiltDistance), request_.reverse,
                        request_.two_way, *dimensions);
  }

  WyxResult Thicken(QoxOperation operation, const ObxBODY& blank_body, bool opens_no_solid) {
    const bool broken_quilt = request_.quilt_mode && QuiltIsBrokenSolid();
    ScopedBody tool;
    // A request can hold a quilt while quilt mode is off, so the mode decides what the slab is
    // made from, not the pointer.
    const QoxThickenSlab slab{.list = request_.list,
                              .quilt = request_.quilt_mode ? request_.quilt : nullptr,
                              .quilt_distance = request_.quilt_distance,
                              .two_way = request_.two_way,
                              .not_reverse = !request_.reverse,
                              .tags = TagOptions(blank_),
                              .approximation = Approximation()};
    if (const WyxResult made = MakeThickenSlab(run_.Partition(), run_.Identifier(), slab, tool);
        !made.Succeeded())
      return Fail(made);
    // Comes before the tool is released or moved below, while it can still be read. A new body is
    // cached as a join.
    if (const WyxResult cached = run_.CacheToolBody(
            *tool, operation == QoxOperation::kNewBody ? QoxOperation::kJoin : operation);
        !cached.Succeeded())
      return Fail(cached);
    if (!blank_body || !opens_no_solid || broken_quilt) {
      if (!blank_) return run_.FailOnInputs();
      if (!broken_quilt || operation == QoxOperation::kNewBody)
        blank_->SetModelerBody(tool.Release());
      outcome_.Changed(blank_);
      return Finish({});
    }
    return Finish(
        CombineWithBodies(run_, operation, std::move(tool), blank_, request_.bodies, outcome_));
  }

  WyxResult Blend() {
    FqxTagOptions tags = run_.TagOptions(kBlendTaggingKey, kFirstBlendTaggingScheme);
    // The blank is real here: for a blend ChooseBlank accepts only a solid with geometry, and
    // GatherFaces replaces it only with an owner that exists.
    tags.name_table = blank_->GetContainerNameTable();
    const QoxThickenBlending blending{.list = request_.list,
                                      .value_type = request_.value_type,
                                      .not_reverse = !request_.reverse,
                                      .tags = std::move(tags)};
    // Only ReblendThickenFaces looks at the value type, where a diameter of 10 becomes a radius of
    // 5. TweakThickenFaces takes the offset as a distance whatever the type.
    const WyxResult blended = request_.reblend ? ReblendThickenFaces(run_.Identifier(), blending)
                                               : TweakThickenFaces(run_.Identifier(), blending);
    if (!blended.Succeeded()) return Fail(blended);
    outcome_.Changed(blank_);
    return Finish({});
  }

  WyxResult MakeSurface() {
    // Vertical faces stand on the faces of a surface, which then receives the offset.
    const bool faces_of_surface =
        !request_.quilt_mode &&
        !obx::is_solid_body_comprehensive_test(obx::get_body(request_.list.front().faces.front()));
    // Quilt mode with vertical faces fails here too, because `faces_of_surface` is false whenever
    // quilt mode is on.
    if ((!request_.quilt_mode && !HaveOneOwner(request_.list)) ||
        (request_.vertical_faces && !faces_of_surface))
      return packet_ ? WyxResult(Wyx::kComatose) : run_.FailOnInputs(Wyx::kComatose);
    const ZmoRef<QoxBody> receiver = request_.vertical_faces ? blank_ : request_.output;
    if (!receiver) return run_.FailOnInputs();
    ScopedBody out;
    const ThickenUtil::OffsetRequest offset{.list = request_.list,
                                            .quilt = request_.quilt_mode ? request_.quilt : nullptr,
                                            .quilt_distance = request_.quilt_distance,
                                            .not_reverse = !request_.reverse,
                                            .tags = TagOptions(receiver),
                                            .approximation = Approximation()};
    if (const WyxResult made =
            ThickenUtil::CreateOffsetBody(run_.Partition(), run_.Identifier(), offset, out);
        !made.Succeeded())
      return Fail(made);
    // Cached while `out` still holds the offset body, which the receiver takes over in the next
    // step.
    if (const WyxResult cached = run_.CacheToolBody(*out, QoxOperation::kJoin); !cached.Succeeded())
      return Fail(cached);
    receiver->SetModelerBody(out.Release());
    outcome_.Changed(blank_);
    return Finish({});
  }

  WyxResult Finish(const WyxResult& result) {
    // A preview or a failure ends here, so no body is noted as modified, even one that an earlier
    // boolean in the same run did change.
    if (packet_ || !result.Succeeded()) return result;
    for (const auto& body : outcome_.ChangedBodies()) run_.NoteModified(body);
    // A cut that misses all its bodies succeeds with no changed body, and this warning is then its
    // only sign.
    if (outcome_.HadNoEffect())
      return run_.Warn<QoxDiagBooleanHadNoEffect>(
          QoxDiagBooleanHadNoEffect(run_.Feature()).RecordMessage());
    return result;
  }

  FeatureRun& run_;
  const QoxThickenPreviewPacket* packet_;
  Request request_;
  // May be null for a surface, so MakeSurface tests the receiver before using it.
  ZmoRef<QoxBody> blank_;
  Outcome outcome_;
};

}  // namespace

WyxResult ThickenComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Thicken");
  if (!run.Feature()) return run.FailOnInputs();
  // Looked for before the states are tested, so a preview can run on a feature whose states are
  // incomplete.
  if (const auto* packet = run.PreviewPacket<QoxThickenPreviewPacket>()) {
    if (packet->GetFaceOffsetPairList().empty()) return Wyx::kComatose;
    return Thickening(run, packet, RequestOf(*packet)).Run(states);
  }
  if (!HasStates(states)) return run.FailOnInputs();
  return Thickening(run, nullptr, RequestOf(states)).Run(states);
}
