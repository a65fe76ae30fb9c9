/*
 * Computes a fill or a drain: one blank body is changed by a region that other bodies and work
 * planes bound. FillDrainComputer reads the states, drops dead limits, checks the inputs, has
 * CollectLimits turn the remaining limits into kernel bodies with sides, and hands these to the
 * kernel modeler. The result goes back into the blank, and the tool body is cached where that
 * applies. The Limits value must live until the modeler returns, because it holds the sheets that
 * the region refers to.
 */
#include "module/features/common/feature_run.h"
#include "module/features/fill_drain/fill_drain.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/body.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/states/simple_states.h"
#include "platform/services/body_manager_util.h"

namespace {

using namespace QoxFillDrain;

constexpr const char* kWorkPlaneMark = "Work_Plane";

// A limit is dead if it or its entity is missing, comatose or sick, or if its entity is a body
// that the part no longer knows. Planes skip that last test, and without the service or a part a
// body counts as known.
bool IsDead(const FeatureRun& run, const ZmoRef<QoxFillDrainLimitEntity>& limit) {
  if (!limit || !limit->GetEntity() || limit->IsComatose() || limit->IsSick()) return true;
  if (limit->GetEntity()->IsComatose() || limit->GetEntity()->IsSick()) return true;
  const auto body = ZmoCast<QoxBody>(limit->GetEntity());
  const SvxBodyManagerUtil* bodies = SvxBodyManagerUtil::Get();
  return body && bodies && run.Part() && !bodies->IsBodyKnown(run.Part(), body->GetNodeId());
}

// Takes dead limits out of the stored set. This comes before the health of the inputs is judged,
// which would otherwise take on theirs.
void RemoveDeadLimits(const FeatureRun& run, QoxFillDrainLimitEntitySet& limits) {
  // Gathered first and removed afterwards, because removing during the loop would disturb the
  // indices it runs on.
  std::vector<ZmoRef<QoxFillDrainLimitEntity>> dead;
  for (int32_t i = 0; i < limits.GetSize(); ++i)
    if (IsDead(run, limits.GetLimitEntity(i))) dead.push_back(limits.GetLimitEntity(i));
  for (const auto& limit : dead) limits.RemoveLimitEntity(limit);
}

// Empty for an entity that is not a body, so callers can pass a plane without testing for it
// first.
std::vector<ObxBODY> BodiesOf(const ZmoRef<QoxState>& entity) {
  std::vector<ObxBODY> bodies;
  if (const auto body = ZmoCast<QoxBody>(entity))
    for (const ObxBODY& kernel : body->GetModelerBodies())
      if (kernel) bodies.push_back(kernel);
  return bodies;
}

// The limits as kernel bodies, each with its side; work planes become sheets made here.
struct Limits {
  // The limits and sides in the region run in parallel: entry n of one belongs to entry n of the
  // other, so each push to one needs a push to the other.
  ObxFillDrain region;
  std::vector<ScopedBody> sheets;
};

WyxResult CollectLimits(const FeatureRun& run, const QoxFillDrainLimitEntitySet& set,
                        const ObxBODY& blank, Limits& limits) {
  std::vector<ObxBODY> bodies;
  for (int32_t i = 0; i < set.GetSize(); ++i)
    if (const auto limit = set.GetLimitEntity(i))
      for (const ObxBODY& body : BodiesOf(limit->GetEntity())) bodies.push_back(body);
  // The box must be complete before the first sheet is made, since each sheet is built from it. It
  // starts from the blank and the limiting bodies and then takes in a point of each plane, so that
  // a plane far from the blank is covered too.
  BBox box = ObxFillDrain::construct_bounding_box(blank, bodies);
  for (int32_t i = 0; i < set.GetSize(); ++i)
    if (const auto limit = set.GetLimitEntity(i))
      if (const auto plane = ZmoCast<QoxPlane>(limit->GetEntity()))
        box.Extend(plane->GetPlane().pointOnPlane());

  limits.region.partition = run.Partition();
  for (int32_t i = 0; i < set.GetSize(); ++i) {
    const auto limit = set.GetLimitEntity(i);
    if (!limit) continue;
    const auto direction = set.GetDirectionEnum(i);
    // A limit without a direction bounds the region on either side.
    const ObxFillDrain::Side side = direction ? direction->Get() : ObxFillDrain::kEitherSide;
    // One limit may hold several kernel bodies, and each gets the limit's side: two bodies under
    // one direction add two limits and two equal sides.
    for (const ObxBODY& body : BodiesOf(limit->GetEntity())) {
      limits.region.limits.push_back(body);
      limits.region.sides.push_back(side);
    }
    if (const auto plane = ZmoCast<QoxPlane>(limit->GetEntity())) {
      ScopedBody sheet;
      // One plane that is null or yields no face ends the whole collection; the region is not
      // computed with the limits that remain.
      if (plane->IsNull() ||
          !ObxFillDrain::make_face_from_plane(run.Partition(), box, plane->GetPlane(), *sheet)
               .Succeeded())
        return Wyx::kInputMissing;
      obx::CreateGenericIntAttribute(*sheet, kWorkPlaneMark, static_cast<int>(plane->GetNodeId()));
      limits.region.limits.push_back(*sheet);
      limits.region.sides.push_back(side);
      // Moved last, as the lines above still read the handle from it.
      limits.sheets.push_back(std::move(sheet));
    }
  }
  return {};
}

}  // namespace

WyxResult FillDrainComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/FillDrain");
  if (!run.Feature()) return Wyx::kInputMissing;
  const auto set = states.At<QoxFillDrainLimitEntitySet>(kLimits);
  const auto fill_flag = states.At<QoxBool>(kFill);
  const auto matched = states.At<QoxMatchedBody>(kBody);
  if (!fill_flag || !matched) return run.FailOnInputs();
  const bool fill = fill_flag->GetValue();

  const QoxBodies bodies = matched->GetBodies();
  if (bodies.size() != 1) return run.Fail(TvxMessage::kNotOneBody);
  const ZmoRef<QoxBody> blank = bodies.front();
  if (!blank) return run.FailOnInputs();
  // A fill may start from nothing; a drain needs material.
  if (!blank->GetModelerBody() && !fill) return run.FailOnInputs();
  if (set) RemoveDeadLimits(run, *set);
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);

  Limits limits;
  if (!set) return run.FailOnInputs();
  if (const WyxResult collected = CollectLimits(run, *set, blank->GetModelerBody(), limits);
      !collected.Succeeded())
    return run.FailOnInputs();

  // Passed to the modeler as both input and result. It is null when a fill starts from nothing.
  ObxBODY body = blank->GetModelerBody();
  ScopedBody tool;
  // A tool body is requested only if the feature has the cache attribute and this run is not
  // within a pattern occurrence; otherwise the modeler gets a null pointer for it.
  const bool caches = run.Feature()->FindAttribute<QoxToolBodyCacheAttribute>() &&
                      !run.Identifier().IsWithinPatternOccurrence();
  const WyxResult result = QoxKernelModeler::FillDrain(run.Identifier(), limits.region, fill,
                                                       caches ? &*tool : nullptr, body);
  if (!result.Succeeded()) return run.Fail(result);

  const bool nothing_left = obx::is_empty_body(body);
  // A drain that removes all material clears the blank's body here, and the blank is still noted
  // as modified before the error is returned.
  if (nothing_left) body = {};
  if (body != blank->GetModelerBody()) blank->SetModelerBody(body);
  run.NoteModified(blank);
  // A fill's tool is cached to be joined and a drain's to be cut. The outcome of caching is
  // ignored, so it cannot fail the feature.
  if (caches) (void)run.CacheToolBody(*tool, fill ? QoxOperation::kJoin : QoxOperation::kCut);
  return nothing_left ? run.Error(TvxMessage::kDrainLeavesNothing) : WyxResult();
}
