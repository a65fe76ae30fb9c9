/*
 * Computes the stitch: gathers the kernel sheets, picks the body to sew them into, lets the kernel
 * modeler knit them and then settles whether the outcome is a surface or a solid. The target is
 * either the feature's own new body or the one matched body of its input. The target's type, the
 * feature's surface marker and the open edges are updated after the knit has succeeded, so a
 * failure leaves them as the previous compute set them.
 */
#include "module/features/common/feature_run.h"
#include "module/features/stitch/bad_edges_attrib.h"
#include "module/features/stitch/stitch.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/stitch.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/parameters/real.h"
#include "platform/model/states/simple_states.h"

namespace {

using namespace QoxKnit;

constexpr uint32_t kSurfaceFeatureKind = 2;

// The states of one stitch by index. A state may be null, so the flags and the tolerance are read
// through the methods, which supply a default: false for a missing flag, kDefaultTolerance for a
// missing tolerance.
struct KnitStates {
  explicit KnitStates(const QoxStates& states)
      : sheets(states.At<QoxBodyStateSet>(kSheets)),
        tolerance(states.At<QoxReal>(kTolerance)),
        body(states.At<QoxMatchedBody>(kBody)),
        new_body(states.At<QoxBody>(kNewBody)),
        makes_new_body(states.At<QoxBool>(kMakesNewBody)),
        keep_surface(states.At<QoxBool>(kKeepSurface)) {}

  bool MakesNewBody() const { return makes_new_body && makes_new_body->GetValue(); }
  bool KeepsSurface() const { return keep_surface && keep_surface->GetValue(); }
  double Tolerance() const { return tolerance ? tolerance->GetValue() : kDefaultTolerance; }

  ZmoRef<QoxBodyStateSet> sheets;
  ZmoRef<QoxReal> tolerance;
  ZmoRef<QoxMatchedBody> body;
  ZmoRef<QoxBody> new_body;
  ZmoRef<QoxBool> makes_new_body;
  ZmoRef<QoxBool> keep_surface;
};

bool IsSurface(const QoxBody& body) { return body.GetType() == Gyx::BodyType::kSurface; }

// Type and work surface flag change together here; setting one alone would leave a solid flagged
// as a work surface, or a surface without the flag.
void SetType(QoxBody& body, Gyx::BodyType type) {
  body.SetType(type);
  type == Gyx::BodyType::kSurface ? body.SetFlag(kQoxWorkSurfaceFlag)
                                  : body.UnsetFlag(kQoxWorkSurfaceFlag);
}

// The kernel bodies of the sheets; false when one of them is a solid.
bool CollectSheets(const KnitStates& knit, std::vector<ObxBODY>& sheets) {
  // No sheets is no error at this point: the list stays empty and the knit is still attempted.
  if (!knit.sheets || knit.sheets->IsNull()) return true;
  for (const auto& body : knit.sheets->GetBodies()) {
    if (!IsSurface(*body)) return false;
    for (const ObxBODY& sheet : body->GetModelerBodies())
      if (sheet) sheets.push_back(sheet);
  }
  return true;
}

// The stitch is a surface feature while what it leaves is a surface.
void MarkSurfaceFeature(QoxFeature& feature, bool is_surface) {
  // Looking for the marker first keeps a recompute from hanging a second one on the feature.
  const auto marker = feature.FindAttribute<QoxSurfaceFeatureAttr>();
  if (is_surface && !marker)
    Zmo::New<QoxSurfaceFeatureAttr>(&feature, &feature, kSurfaceFeatureKind);
  else if (!is_surface && marker)
    feature.DeleteAttribute(marker);
}

}  // namespace

WyxResult KnitComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Knit");
  const KnitStates knit(states);
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);

  std::vector<ObxBODY> sheets;
  if (!CollectSheets(knit, sheets)) return run.Fail(TvxMessage::kOnlySurfacesStitch);

  ZmoRef<QoxBody> target;
  if (knit.MakesNewBody()) {
    target = knit.new_body;
    if (!target) return run.FailOnInputs();
  } else {
    const QoxBodies bodies = knit.body ? knit.body->GetBodies() : QoxBodies();
    if (bodies.empty())
      return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);
    if (bodies.size() > 1) return run.Fail(TvxMessage::kNotOneBody);
    target = bodies.front();
    // A solid kept for something other than the model is not sewn into, unless it is the part's
    // own solid.
    if (run.Part() && target != run.Part()->GetStoredSolidBody() &&
        target->GetUse() != Gyx::BodyUse::kModel && !IsSurface(*target))
      return run.FailPlainly(TvxMessage::kOnlySurfacesStitch);
  }

  // Goes into the knit as the body to sew into and comes out as the result. It may be null for a
  // new body that has no geometry yet.
  ObxBODY stitched = target->GetModelerBody();
  ObxOpenEdges open;
  const WyxResult result =
      QoxKernelModeler::Knit(run.Identifier(), sheets, knit.Tolerance(), stitched, open,
                             knit.KeepsSurface(), run.Partition());
  if (!result.Succeeded()) return result;

  // A target without geometry takes the stitched body as its own; one that has geometry keeps its
  // handle.
  if (!target->GetModelerBody()) target->SetModelerBody(stitched);
  // With surfaces kept, a closed result stays a surface and the volume test is skipped.
  const bool is_surface =
      knit.KeepsSurface() || obx::contains_open_volume_comprehensive_test(stitched);
  SetType(*target, is_surface ? Gyx::BodyType::kSurface : Gyx::BodyType::kSolid);
  MarkSurfaceFeature(*run.Feature(), is_surface);

  // Filled just when the host has hung the attribute on the feature. Edges and gaps are set as a
  // pair, because a gap belongs to the edge of the same index.
  if (const auto bad_edges = run.Feature()->FindAttribute<QoxKnitBadEdgesAttrib>()) {
    bad_edges->SetBadEdges(open.edges);
    bad_edges->SetGaps(open.gaps);
  }
  // A new body is this feature's own result, so it is not noted as a modified one.
  if (!knit.MakesNewBody()) run.NoteModified(target);
  return run.CacheToolBody(stitched, QoxOperation::kJoin);
}
