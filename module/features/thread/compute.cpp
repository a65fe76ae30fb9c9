/*
 * Computes a thread by checking the chosen faces against its sizes, finding where it lies on their
 * axis and attaching that data to each face. ThreadComputer reads the states once into
 * ThreadStates, and Threading::Run takes them through a fixed order: one common body, the start
 * edge, validation, root points, dimensions, then the marks on the faces. A failure up to the root
 * points ends the run before any face is marked. A size that does not fit is kept in
 * specification_ and returned only after the marking.
 */
#include <algorithm>
#include <optional>

#include "module/features/common/feature_run.h"
#include "module/features/thread/thread.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/geometry/tolerance.h"
#include "platform/kernel/body.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/thread_attribute.h"
#include "platform/model/features/thread_geometry.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/thread_util.h"

namespace {

using namespace QoxThread;

// Drawn one way or the other, by the hand of the thread.
constexpr uint32_t kRightHandStyle = 1;
constexpr uint32_t kLeftHandStyle = 2;

struct ThreadStates {
  explicit ThreadStates(const QoxStates& states)
      : faces(states.At<QoxFaceSet>(kFaces)),
        full_length(states.At<QoxBool>(kFullLength)),
        displayed(states.At<QoxBool>(kDisplayed)),
        length(states.At<QoxReal>(kLength)),
        offset(states.At<QoxReal>(kOffset)),
        start_edge(states.At<QoxEdgeSet>(kStartEdge)),
        reversed(states.At<QoxBool>(kReversed)),
        body(states.At<QoxMatchedBody>(kBody)),
        dimensions(states.At<QoxFeatureDimInfoState>(kDimensions)) {}

  bool IsFullLength() const { return full_length && full_length->GetValue(); }
  // The start edge, body and dimensions may be missing: Run checks the edge, and the other two are
  // tested for null where they are used. Length and offset are required only of a partial thread,
  // so code that reads them must rule out full length first.
  bool AreComplete() const {
    return faces && full_length && displayed && reversed && (IsFullLength() || (length && offset));
  }

  ZmoRef<QoxFaceSet> faces;
  ZmoRef<QoxBool> full_length, displayed;
  ZmoRef<QoxReal> length, offset;
  ZmoRef<QoxEdgeSet> start_edge;
  ZmoRef<QoxBool> reversed;
  ZmoRef<QoxMatchedBody> body;
  ZmoRef<QoxFeatureDimInfoState> dimensions;
};

std::vector<ObxFACE> AllFaces(const QoxFaceLists& lists) {
  std::vector<ObxFACE> faces;
  for (const auto& list : lists) faces.insert(faces.end(), list.begin(), list.end());
  return faces;
}

ObxEDGE StartEdge(const ThreadStates& thread) {
  if (!thread.start_edge) return {};
  const QoxEdgeLists lists = thread.start_edge->GetEdgeLists();
  // A missing state, no lists or an empty first list all give a null edge, on which Run stops a
  // partial thread.
  return lists.empty() || lists.front().empty() ? ObxEDGE() : lists.front().front();
}

// The body state of the faces' body; a body that the state does not hold yet is found by its id.
struct BodyReference {
  ZmoRef<QoxBody> body;
  bool found_by_id = false;
};

BodyReference FindBody(const FeatureRun& run, const ThreadStates& thread, const ObxBODY& body) {
  if (thread.body)
    for (const auto& held : thread.body->GetBodies())
      if (held && held->GetModelerBody() == body) return {held};
  // The flag lets Run store this body in the matched body state at the end. The body is null when
  // the node is not a QoxBody, so the caller has to test it.
  const auto node = run.Feature()->GetFragment()->GetNode(obx::find_node_id(body));
  return {ZmoCast<QoxBody>(node), true};
}

// The smallest and the largest size that the thread gives; zero for either when none.
std::pair<double, double> SizeRange(const QoxThreadAttribute& attribute) {
  using Size = QoxThreadAttribute::Size;
  const auto value = [&](Size size) {
    // Starts at zero, so that a size which the conversion leaves alone counts as not given.
    double number = 0;
    (void)FqxThreadUtil::ConvertWyxString16ToDouble(attribute.GetSize(size),
                                                    attribute.isInchThread(), number);
    return number;
  };
  const auto either = [&](Size size, Size otherwise) {
    const double first = value(size);
    return first != 0 ? first : value(otherwise);
  };
  const double major = either(Size::kMajorDiameter, Size::kBasicMajorDiameter);
  const double minor = value(Size::kMinorDiameter);
  const double pitch = either(Size::kPitchDiameter, Size::kBasicPitchDiameter);
  // Both bounds start from the minor diameter, and the other two sizes count only when above zero.
  // A minor of 8, a pitch of 9 and a major of 10 give 8 and 10. With a minor of 0 the low bound
  // stays 0, and Validate then leaves out the size check.
  double low = minor, high = minor;
  for (const double size : {major, pitch})
    if (size > 0) {
      low = std::min(low, size);
      high = std::max(high, size);
    }
  return {low, high};
}

// Where the thread lies on its axis.
struct RootPoints {
  ZuGePoint3d start, first, second, additional;
  bool first_at_end = false, second_at_end = false, has_additional = false;
};

WyxResult FindRootPoints(const FeatureRun& run, const ThreadStates& thread,
                         const std::vector<ObxFACE>& faces, const ObxEDGE& edge,
                         RootPoints& points) {
  // For a thread born before this revision, a failure to find the points of a full-length thread,
  // or the additional point of a partial one, is dropped and the run goes on. Failures of the
  // direction, the start point or the two main points are returned whatever the birthday.
  const bool is_early =
      run.Feature()->GetBirthday() < TvxFeatureRevision::kBornThreadFailsOnRootPoints;
  if (thread.IsFullLength()) {
    const WyxResult found =
        QoxThreadUtil::calculateRootPointsForFullLengthThread(faces, points.first, points.second);
    return is_early ? WyxResult() : found;
  }
  ZuGeVector3d direction;
  WyxResult result = QoxThreadUtil::calculateDirectionToThread(
      faces, edge, thread.reversed->GetValue(), direction);
  if (result.Succeeded())
    result = QoxThreadUtil::findExtremeStartingPointForFaces(faces, edge, points.start);
  if (result.Succeeded())
    result = QoxThreadUtil::calculateRootPointsForPartialLengthThread(
        faces, points.start, thread.length->GetValue(), thread.offset->GetValue(), direction,
        points.first, points.second, points.first_at_end, points.second_at_end);
  if (!result.Succeeded()) return result;
  const WyxResult additional = QoxThreadUtil::calcAdditonalRPsForPartialLengthThread(
      faces, points.first, points.second, points.has_additional, points.additional);
  return is_early ? WyxResult() : additional;
}

// Along the axis, on the face that the start edge bounds.
QoxFeatureDimInfo Dimension(const std::vector<ObxFACE>& faces, const ObxEDGE& edge,
                            const ZmoRef<QoxReal>& parameter, const ZuGePoint3d& from,
                            const ZuGePoint3d& to) {
  QoxFeatureDimInfo dimension{.parameter = parameter};
  if (parameter->IsInternalParameter()) return dimension;
  // The last face serves when none has the start edge among its edges. The list must not be empty,
  // which Run has checked.
  ObxFACE face = faces.back();
  if (faces.size() < 2) face = faces.front();
  for (const ObxFACE& each : faces)
    if (faces.size() >= 2 && std::ranges::count(obx::get_all_edges(each), edge) > 0) {
      face = each;
      break;
    }
  // Becomes the normal of the dimension's plane. The cone's axis crossed with its major axis is at
  // right angles to the axis, so the plane through the first point contains the axis direction.
  // Other faces use the direction of the edge at its middle.
  ZuGeVector3d across;
  if (const auto cone = obx::get_def_cone(face); cone && obx::is_StronglyConicalFace(face)) {
    across = cone->axis.crossProduct(cone->major_axis);
  } else {
    across = obx::get_edge_direction_on_face_boundary(face, {obx::edge_mid_position(edge), edge});
  }
  // A zero vector cannot orient a plane, so the dimension goes back with its parameter but without
  // points.
  if (across.isZeroLength()) return dimension;
  dimension.points = {from, to};
  dimension.matrix = ZuGeMatrix3d::planeToWorld({from, across.normal()});
  return dimension;
}

class Threading {
 public:
  Threading(FeatureRun& run, const ThreadStates& thread) : run_(run), thread_(thread) {}

  WyxResult Run() {
    const std::vector<ObxFACE> faces = AllFaces(thread_.faces->GetFaceLists());
    if (faces.empty()) return run_.FailPlainly(TvxMessage::kNoParticipatingBody);
    const ObxBODY body = obx::get_body(faces.front());
    for (const ObxFACE& face : faces)
      if (obx::get_body(face) != body) return run_.FailPlainly(TvxMessage::kNotOneBody);
    const BodyReference reference = FindBody(run_, thread_, body);
    if (!reference.body) return Wyx::kInputMissing;

    const ObxEDGE edge = thread_.IsFullLength() ? ObxEDGE() : StartEdge(thread_);
    const auto attribute = run_.Feature()->FindAttribute<QoxThreadAttribute>();
    if (!run_.InputsUsable()) return run_.FailOnInputs(Wyx::kComatose);
    if (!thread_.IsFullLength() && !edge) return run_.FailOnInputs(Wyx::kComatose);
    // Only a healthy feature is validated. An unhealthy one goes on to the root points, and
    // without an attribute it ends with an error in MarkFaces instead.
    if (run_.Feature()->IsHealthy()) {
      if (!attribute) return run_.Error(TvxMessage::kNoThreadSize);
      if (const WyxResult valid = Validate(*attribute, faces); !valid.Succeeded()) return valid;
    }

    RootPoints points;
    if (const WyxResult found = FindRootPoints(run_, thread_, faces, edge, points);
        !found.Succeeded())
      return found;
    RecordDimensions(faces, edge, points);
    if (const WyxResult marked = MarkFaces(attribute, faces, points); !marked.Succeeded())
      return marked;
    // The result of the size check is returned only now, when the faces carry their marks, but
    // still ahead of the update of the body state.
    if (!specification_.Succeeded()) return specification_;
    if (reference.found_by_id && thread_.body) thread_.body->SetBody(reference.body);
    return {};
  }

 private:
  // The faces that a thread of the first releases was checked on.
  std::vector<ObxFACE> Validated(const std::vector<ObxFACE>& faces) const {
    if (run_.Feature()->FindAttribute<QoxThreadMigrationAttribute>()) return {faces.front()};
    return faces;
  }

  WyxResult Validate(const QoxThreadAttribute& attribute, const std::vector<ObxFACE>& all) {
    const std::vector<ObxFACE> faces = Validated(all);
    // A comatose thread has its own diagnosis, and ends as one whose inputs give it nothing.
    if (!QoxThreadUtil::isThreadTypeValid(faces, !attribute.IsTapered())) {
      (void)run_.Fail<QoxThreadTypeInvalid>(QoxThreadTypeInvalid(run_.Feature()).RecordMessage());
      return Wyx::kComatose;
    }
    // Only a straight thread has its sizes checked, and only when both bounds are known. A misfit
    // does not end the run: its result waits in specification_.
    if (!attribute.IsTapered()) {
      const auto [low, high] = SizeRange(attribute);
      if (low != 0 && high != 0 && !QoxThreadUtil::isThreadSpecificationValid(faces, low, high))
        specification_ =
            run_.Warn<QoxThreadSpecInvalid>(QoxThreadSpecInvalid(run_.Feature()).RecordMessage());
    }
    // Full length is ruled out first because the length may then be null. No absolute value is
    // taken, so a negative length fails just as one below the point tolerance does.
    if (!thread_.IsFullLength() && run_.Feature()->IsHealthy() &&
        thread_.length->GetValue() < ZuGeContext::gTol.equalPoint()) {
      (void)run_.Fail<QoxThreadLengthZero>(QoxThreadLengthZero(run_.Feature()).RecordMessage());
      return Wyx::kComatose;
    }
    return {};
  }

  void RecordDimensions(const std::vector<ObxFACE>& faces, const ObxEDGE& edge,
                        const RootPoints& points) const {
    if (!thread_.dimensions) return;
    // Cleared before the test for full length, so that a thread changed from partial to full
    // length keeps no dimensions of an earlier run.
    thread_.dimensions->ClearFeatureDimInfo();
    if (thread_.IsFullLength()) return;
    thread_.dimensions->AddFeatureDimInfo(
        Dimension(faces, edge, thread_.offset, points.start, points.first));
    thread_.dimensions->AddFeatureDimInfo(
        Dimension(faces, edge, thread_.length, points.first, points.second));
  }

  WyxResult MarkFaces(const ZmoRef<QoxThreadAttribute>& attribute,
                      const std::vector<ObxFACE>& faces, const RootPoints& points) const {
    const uint32_t version =
        run_.Feature()->GetBirthday() >= TvxFeatureRevision::kBornThreadVersion2 ? 2 : 1;
    // The sizes for display come from the first face's info on all the faces, while each face is
    // attached with an info of its own.
    std::optional<FqxThreadInfo> first;
    for (const ObxFACE& face : faces) {
      const auto info = attribute ? attribute->MakeThreadInfo() : std::nullopt;
      if (!info) return run_.Error(TvxMessage::kNoThreadSize);
      if (!first) first = info;
      ThreadDisplayInfo display(
          first->size1, first->size2, attribute->IsRightHanded() ? kRightHandStyle : kLeftHandStyle,
          points.first, points.second, points.first_at_end, points.second_at_end);
      if (points.has_additional) display.SetAdditionalRootPoint(points.additional);
      if (thread_.displayed->GetValue()) display.flags |= ThreadDisplayInfo::kDisplayed;
      FqxThreadUtil::AttachThreadAttrib(face, display, *info, run_.Identifier());
      FqxThreadUtil::SetVersionNumber(face, run_.Identifier(), version);
    }
    return {};
  }

  // Held by reference, so both must outlive this object, as the locals of ThreadComputer do.
  FeatureRun& run_;
  const ThreadStates& thread_;
  WyxResult specification_;
};

}  // namespace

WyxResult ThreadComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Thread");
  const ThreadStates thread(states);
  // Has to come before Threading, which uses the feature and the required states without testing
  // them for null.
  if (!run.Feature() || !thread.AreComplete()) return run.FailOnInputs();
  return Threading(run, thread).Run();
}
