/*
 * Computes a rib and joins it to its one target body. The parameters come from a preview packet if
 * there is one, else from the states; LayOut then places the walls against the body, BuildTool
 * makes and trims a separate solid, and JoinToBody merges it. The order matters, because each step
 * works on what the one before has filled in, and a failure before the join returns without
 * uniting anything with the body.
 */
#include "module/features/common/feature_run.h"
#include "module/features/rib/posts.h"
#include "module/features/rib/preview_packet.h"
#include "module/features/rib/rib.h"
#include "module/resources/message_ids.h"
#include "platform/geometry/plane.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/debug_dump.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/topology.h"
#include "platform/model/features/feature_dim_info.h"

namespace {

using namespace QoxRib;

// A parameter that is null or internal, or a plane without a normal, still yields a record, but
// one without points or matrix. The caller thus adds two records in all cases, the distance first
// and the width second.
QoxFeatureDimInfo Dimension(const ZmoRef<QoxReal>& parameter, const ZuGePoint3d& from,
                            const ZuGePoint3d& to, const ZuGeVector3d& plane_normal) {
  if (!parameter || parameter->IsInternalParameter() || plane_normal.isZeroLength())
    return {.parameter = parameter};
  return {.points = {from, to},
          .matrix = ZuGeMatrix3d::planeToWorld(ZuGePlane(from, plane_normal)),
          .parameter = parameter};
}

// The distance runs down one side of the first wall, and the width across its far end.
void BuildRibDimInfo(const QoxStates& states, const Parameters& rib, const Layout& layout) {
  const auto records = states.At<QoxFeatureDimInfoState>(kDimensions);
  if (!records) return;
  const Wall& wall = layout.walls.front();
  const ObxCOEDGE curve = obx::get_all_coedges(*wall.wire).front();
  const ZuGeVector3d left = LeftOf(rib, layout, obx::edge_mid_direction(curve));
  // With a width of 4 on both sides, Left() is 2: top lies 2 to the left of the curve, and the
  // width is measured from 2 on the right to 2 on the left.
  const ZuGePoint3d top = obx::edge_mid_position(curve) + left * wall.thickness.Left();
  const ZuGePoint3d bottom = top + layout.extent;

  // Cleared first, or each compute would add two more records to the old ones.
  records->ClearFeatureDimInfo();
  records->AddFeatureDimInfo(Dimension(states.At<QoxReal>(kDistance), top, bottom, left));
  records->AddFeatureDimInfo(Dimension(
      states.At<QoxReal>(kWidth), bottom - left * wall.thickness.width, bottom, layout.extent));
}

// Walls come before posts, and trimming comes last so that it cuts both. The debug bodies show the
// tool untrimmed, while the cache receives it trimmed.
WyxResult BuildTool(const FeatureRun& run, const Parameters& rib, const Layout& layout,
                    const ObxBODY& blank, ToolBody& tool) {
  WyxResult result = BuildWalls(run, rib, layout, tool);
  if (result.Succeeded()) result = AddPosts(run, rib, layout, tool);
  if (!result.Succeeded()) return result;
  _OutputDebugBody(blank, kDebugBaseFile);
  _OutputDebugBody(*tool.solid, kDebugToolFile);
  result = TrimRibToolBody(rib, layout, blank, tool);
  return result.Succeeded() ? run.CacheToolBody(*tool.solid, QoxOperation::kJoin) : result;
}

WyxResult JoinToBody(FeatureRun& run, ScopedBody tool, const ZmoRef<QoxBody>& body) {
  if (run.Accumulate(*tool, QoxOperation::kJoin)) {
    // The accumulated result keeps the solid, so the scoped handle must let go of it.
    tool.Release();
  } else if (obx::is_empty_body(*tool)) {
    // An empty tool is no failure: a real update gets a warning, any other gets plain success, and
    // the body is not noted as modified.
    if (!run.Context().RealUpdate()) return {};
    return run.Warn<QoxDiagBooleanHadNoEffect>(
        QoxDiagBooleanHadNoEffect(run.Feature()).RecordMessage());
  } else if (const WyxResult joined = obx::unite(*tool, body->GetModelerBody());
             !joined.Succeeded()) {
    return run.Fail(joined);
  }
  run.NoteModified(body);
  return {};
}

}  // namespace

WyxResult RibComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, kSource);
  if (!run.Feature()) return run.FailOnInputs();
  const auto* packet = run.PreviewPacket<QoxRibPreviewPacket>();
  const Parameters rib = packet ? Parameters::Of(*packet) : Parameters::Of(*run.Feature(), states);

  if (rib.bodies.size() != 1) return run.Fail(TvxMessage::kNotOneBody);
  const ZmoRef<QoxBody> body = rib.bodies.front();
  if (!body || body->IsNull())
    return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);
  // A preview takes its values from the packet, so the state of the inputs is checked only without
  // one.
  if (!packet && !run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);

  Layout layout;
  if (const WyxResult laid = LayOut(run, rib, body->GetModelerBody(), layout); !laid.Succeeded())
    return laid.IsStatus() ? run.FailOnInputs() : run.Fail(laid);
  // Written before the tool is built, so the dimensions follow the new layout even if the build
  // then fails.
  if (!packet) BuildRibDimInfo(states, rib, layout);

  ToolBody tool;
  if (const WyxResult built = BuildTool(run, rib, layout, body->GetModelerBody(), tool);
      !built.Succeeded())
    return run.Fail(built);
  return JoinToBody(run, std::move(tool.solid), body);
}
