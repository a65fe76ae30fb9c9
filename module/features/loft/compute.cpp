/*
 * Computes a loft: turns the states of the feature into kernel input, has the kernel make the
 * body, and delivers it. The checks on bodies, sections, curve points and guides come first and
 * end the run before the kernel is called. The finished body then leaves by one of several ways:
 * to the accumulator of the context, to the surface output, into a single empty body, or through
 * booleans into the participating bodies. A ScopedBody owns it until one of these releases it, so
 * an early return deletes what is still held.
 */
#include <numbers>

#include "module/features/common/feature_run.h"
#include "module/features/loft/loft.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/body.h"
#include "platform/kernel/debug_dump.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/loft.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"

namespace {

using namespace QoxLoft;

// How far the text of a station without an area stands off its point, along x and along y.
constexpr double kAreaTextOffset = 8.0;

struct LoftStates {
  explicit LoftStates(const QoxStates& states)
      : sections(states.At<QoxLoftWireSet>(kSections)),
        closed(states.At<QoxBool>(kClosed)),
        rails(states.At<QoxLoftWireSet>(kRails)),
        curve_points(states.At<QoxCurvePointSet>(kCurvePoints)),
        type(states.At<QoxLoftTypeEnum>(kType)),
        area_points(states.At<QoxAreaLoftPointSet>(kAreaPoints)),
        surface(states.At<QoxBody>(kSurfaceOutput)),
        second(states.At<QoxBody>(kSecondOutput)),
        bodies(states.At<QoxBodyStateSet>(kBodies)),
        dimensions(states.At<QoxFeatureDimInfoState>(kDimensions)) {
    if (const auto value = states.At<QoxOperationEnum>(kOperation)) operation = value->Get();
  }

  bool IsClosed() const { return closed && closed->GetValue(); }
  bool IsArea() const { return type && type->Get() == QoxLoftType::kArea; }
  // The first guide wire is the centre line of a centre-line or area loft; else guides are rails.
  bool HasCentreLine() const {
    return type && (type->Get() == QoxLoftType::kCentreLine || IsArea());
  }
  bool HasCurvePoints() const {
    return curve_points && !curve_points->IsNull() && !curve_points->GetMembers().empty();
  }

  // Stays empty when the operation state is absent, and QoxLoftComputer then takes kJoin.
  std::optional<QoxOperation> operation;
  ZmoRef<QoxLoftWireSet> sections;
  ZmoRef<QoxBool> closed;
  ZmoRef<QoxLoftWireSet> rails;
  ZmoRef<QoxCurvePointSet> curve_points;
  ZmoRef<QoxLoftTypeEnum> type;
  ZmoRef<QoxAreaLoftPointSet> area_points;
  ZmoRef<QoxBody> surface, second;
  ZmoRef<QoxBodyStateSet> bodies;
  ZmoRef<QoxFeatureDimInfoState> dimensions;
};

// The sections as the kernel takes them; the wires are copies, deleted with this.
struct Sections {
  // The wires here belong to copies, so a Sections must outlive the kernel call that uses it.
  // Points own nothing: wire, point, wire gives three entries here and two copies.
  std::vector<ObxLoft::Section> kernel;
  std::vector<ScopedBody> copies;
};

// Fills both lists in member order and stops at the first member it cannot use. The earlier
// entries stay, so after a false result the lists are incomplete. Guides go through here as well
// as sections.
bool CopySections(const FeatureRun& run, const QoxLoftWireSet& set, Sections& sections) {
  for (const auto& member : set.GetMembers()) {
    const auto section = ZmoCast<QoxLoftWire>(member);
    if (!section) return false;
    if (const auto wire = section->GetProfileFromLoftWire()) {
      ScopedBody copy(wire->CopyWireBody(run.Identifier(), run.Partition()));
      if (!*copy || obx::get_all_wires(*copy).size() != 1) return false;
      sections.kernel.push_back({.wire = *copy});
      sections.copies.push_back(std::move(copy));
    } else if (const auto point = section->GetPoint()) {
      sections.kernel.push_back({.point = point->GetPoint()});
    } else {
      return false;
    }
  }
  return true;
}

// Each member of the curve points is a chain: a set of 3-D points, one on each section. None of
// them is passed over.
bool ChainsOf(const QoxCurvePointSet& set, std::vector<std::vector<ZuGePoint3d>>& chains) {
  for (const auto& member : set.GetMembers()) {
    const auto chain = ZmoCast<QoxStateSet>(member);
    // GetMembersOf passes over members of other kinds, so a smaller count betrays them: three
    // points among four members refuse the chain, which would otherwise be one point short.
    if (!chain || chain->GetMembersOf<QoxPoint3>().size() != chain->GetMembers().size())
      return false;
    auto& points = chains.emplace_back();
    for (const auto& point : chain->GetMembersOf<QoxPoint3>()) points.push_back(point->GetPoint());
  }
  return true;
}

// A point of the section and the direction of its wire there; nothing for a point section.
struct Station {
  ZuGePoint3d point;
  std::optional<ZuGeVector3d> tangent;
};
Station StationOf(const ObxLoft::Section& section) {
  if (section.point) return {*section.point};
  // The middle of the first edge stands for the whole wire; it lies away from the corners, where
  // the direction could jump.
  const ObxEDGE first = obx::get_all_edges(section.wire).at(0);
  return {obx::edge_mid_position(first), obx::edge_mid_direction(first)};
}

// A surface faces along the first section's direction crossed with the way to the second.
WyxResult Orient(const Sections& sections, const ObxBODY& surface) {
  // Needs two sections, which the computer has checked. With the direction (1,0,0) at (0,0,0) and
  // the second section at (0,0,10), the wanted side is (0,-10,0): a face whose normal points along
  // +y is reversed.
  const Station a = StationOf(sections.kernel[0]), b = StationOf(sections.kernel[1]);
  // The direction of the second section stands in when the first is a point. Two points leave a
  // zero vector, and the length test below then fails.
  const ZuGeVector3d tangent = a.tangent ? *a.tangent : b.tangent.value_or(ZuGeVector3d());
  const ZuGeVector3d wanted = tangent.crossProduct(b.point - a.point);
  if (wanted.length() < ZuGeContext::gTol.equalVector()) return Wyx::kInputMissing;
  const ObxFACE face = obx::find_face_at_point(surface, a.point);
  if (!face) return Wyx::kInputMissing;
  if (obx::face_normal(face, a.point).dotProduct(wanted) > 0) return {};
  return obx::reverse_body(surface);
}

// Whether a section closes its end of the loft: a wire of a planar sketch does, and so does a wire
// of a 3-D sketch that has curves drawn in it. A point, or a wire of a body alone, leaves it open.
bool CapsItsEnd(const QoxLoftWire& section) {
  const auto& wire = section.GetProfileFromLoftWire();
  if (ZmoCast<QoxWire2d>(wire)) return true;
  if (!ZmoCast<QoxWire3d>(wire)) return false;
  // The first 3-D curve decides for the whole wire; a wire without one leaves its end open.
  for (const auto& curve : wire->GetLoop().GetCurves())
    if (const auto spatial = ZmoCast<QoxGeometry3>(curve))
      return QoxSketchUtil3d::HasSketchedGeometry(spatial.Peek()->GetSketch3d());
  return false;
}

// The kernel loft caps its ends by these: a surface is open, a new body closed at both ends, and
// the loft of a body that has no cache or accumulator to feed is open only where neither end
// section closes it.
struct Ends {
  bool open = true;
  ObxLoft::EndCaps caps = ObxLoft::kNoCaps;
};
// The order of the tests matters: a surface stays open and a new body gets both caps even when
// there is a cache or an accumulator to feed.
Ends EndsOf(const FeatureRun& run, bool is_surface, bool new_body, const QoxLoftWireSet& set) {
  if (is_surface) return {true, ObxLoft::kNoCaps};
  if (new_body) return {false, ObxLoft::kBothCaps};
  const bool feeds = run.Context().GetAttribute<QoxComputeContextBodyAccumulatorAttribute>() ||
                     (!run.Identifier().IsWithinPatternOccurrence() &&
                      run.Feature()->FindAttribute<QoxToolBodyCacheAttribute>());
  if (feeds) return {false, ObxLoft::kNoCaps};
  const auto members = set.GetLoftWires();
  // One closing section is enough: a planar sketch at the front and a point at the back give open
  // = false. The set must not be empty, which the count of sections has ensured.
  return {!CapsItsEnd(*members.front()) && !CapsItsEnd(*members.back()), ObxLoft::kNoCaps};
}

// Where the host shows the area of each station: a text point off the station's centre-line
// point, farther for a larger area, on the plane across the line there. Nothing when the kernel did
// not place every station.
void RecordAreaDimensions(const LoftStates& loft, const std::vector<ObxLoft::Place>& places) {
  if (!loft.dimensions) return;
  // Cleared before the checks below, so that an early return leaves no dimensions of a former run
  // behind.
  loft.dimensions->ClearFeatureDimInfo();
  // Places and area points are matched by index, which holds only for equal counts: with three
  // points and two places nothing is recorded.
  if (!loft.area_points || places.size() != loft.area_points->GetAreaLoftPointsSize()) return;
  for (size_t i = 0; i < places.size(); ++i) {
    const auto point = loft.area_points->GetLoftPoint(i);
    if (!point) continue;
    const ZuGePoint3d at = places[i].point;
    const double area = point->GetAreaValue();
    // Twice the radius of a circle of this area, divided by the square root of 3: an area of 3 pi
    // has the radius root 3 and gives an offset of 2. Zero and negative areas take the fixed
    // offset, which also keeps negative values out of the root.
    const double offset =
        area > 0 ? 2 * std::sqrt(area / std::numbers::pi) / std::sqrt(3.0) : kAreaTextOffset;
    const ZuGePlane across(at, places[i].direction);
    ZuGeMatrix3d matrix;
    matrix.setCoordSystem(at, across.xAxis(), across.yAxis(),
                          across.xAxis().crossProduct(across.yAxis()));
    loft.dimensions->AddFeatureDimInfo({.points = {at + ZuGeVector3d(offset, offset, 0), at},
                                        .matrix = matrix,
                                        .type = QoxDimType::kRadius,
                                        .parameter = point});
  }
}

// With a target body at hand a new body amounts to a join; other operations, surface among them,
// pass unchanged.
QoxOperation AsBoolean(QoxOperation operation) {
  return operation == QoxOperation::kNewBody ? QoxOperation::kJoin : operation;
}

// Takes ownership of the loft and applies it to the bodies in turn. A successful boolean consumes
// its tool, so the bodies before the last work with copies and the last takes the original: a join
// with three bodies needs two copies. What is not consumed is deleted on return.
WyxResult Combine(FeatureRun& run, QoxOperation operation, ScopedBody loft,
                  const QoxBodies& bodies) {
  bool had_effect = false, none_done = true, solid = false;
  WyxResult result;
  for (size_t i = 0; i < bodies.size(); ++i) {
    const ObxBODY blank = bodies[i]->GetModelerBody();
    // An empty body offers nothing to cut or intersect and is skipped; in a join it receives the
    // loft itself.
    if (!blank && operation != QoxOperation::kJoin && operation != QoxOperation::kNewBody) continue;
    const bool last = i + 1 == bodies.size();
    ScopedBody tool;
    result = last ? WyxResult() : obx::copy_body(*loft, *tool, obx::PartitionOf(blank));
    // Bodies already combined keep their result when a copy fails.
    if (!result.Succeeded()) break;
    _OutputDebugBody(blank, kDebugBaseFile);
    _OutputDebugBody(last ? *loft : *tool, kDebugToolFile);
    if (!blank) {
      bodies[i]->SetModelerBody((last ? loft : tool).Release());
      had_effect = true;
      none_done = false;
      run.NoteModified(bodies[i]);
    } else {
      bool effect = false;
      // Success and effect are separate answers: a boolean can succeed and leave the blank
      // unchanged, and the body is then not noted as modified. After a failure the tool stays with
      // its ScopedBody.
      result = QoxKernelModeler::PerformBoolean(operation, last ? *loft : *tool, blank, &effect);
      if (result.Succeeded()) {
        (last ? loft : tool).Release();  // consumed
        none_done = false;
        if (effect) {
          had_effect = true;
          run.NoteModified(bodies[i]);
        }
      }
    }
    if (obx::is_solid_body_comprehensive_test(bodies[i]->GetModelerBody())) solid = true;
  }
  if (none_done) return run.Fail(result);
  // Booleans that succeeded without changing a body end in a warning, before the test for a solid
  // is reached.
  if (result.Succeeded() && !had_effect)
    return run.Warn<QoxDiagBooleanHadNoEffect>(
        QoxDiagBooleanHadNoEffect(run.Feature()).RecordMessage());
  // One solid among the bodies is enough to pass.
  if (!solid) return run.Fail<QoxDiagCouldNotMakeSolidFeature>(Wyx::kInputMissing);
  return result;
}

}  // namespace

WyxResult QoxLoftComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/loft");
  if (!run.Feature()) return Wyx::kInputMissing;
  const LoftStates loft(states);
  const QoxOperation operation = loft.operation.value_or(QoxOperation::kJoin);
  const bool is_surface = operation == QoxOperation::kSurface;
  const bool accumulates = run.Context().GetAttribute<QoxComputeContextBodyAccumulatorAttribute>();

  QoxBodies bodies;
  if (is_surface) {
    if (!loft.surface) return run.FailOnInputs();
  } else {
    bodies = loft.bodies ? loft.bodies->GetBodies() : QoxBodies();
    if (bodies.empty())
      return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);
    if (operation == QoxOperation::kJoin && bodies.size() > 1)
      return run.FailPlainly(TvxMessage::kNotOneBody);
    // A cut or an intersection needs at least one body with material, while a join or a new body
    // may start from empty ones.
    const bool needs_material =
        operation == QoxOperation::kCut || operation == QoxOperation::kIntersect;
    if (needs_material &&
        std::ranges::none_of(bodies, [](const auto& body) { return !body->IsNull(); }))
      return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);
    if (!accumulates) {
      // Bodies that fail this test drop out singly; the run ends only when none is left.
      std::erase_if(bodies, [](const auto& body) {
        return !body || FqxNameUtil::IsDeleteFaceOpenSolid(body->GetModelerBody());
      });
      if (bodies.empty()) return run.Error(TvxMessage::kBodyLeftOpen);
    }
  }
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);
  if (!loft.sections) return run.FailOnInputs();
  for (const auto& member : loft.sections->GetLoftWires())
    if (member->IsComatose()) return run.FailOnInputs(Wyx::kComatose);

  const size_t count = loft.sections->GetLoftWires().size();
  // An open loft needs two sections to run between. A closed one also runs from the last back to
  // the first, which with two sections would only retrace the same pair, so it needs three.
  if (count < 2) return run.Fail(TvxMessage::kTooFewSections);
  if (loft.IsClosed() && count == 2) return run.Fail(TvxMessage::kClosedLoftNeedsThree);
  Sections sections;
  if (!CopySections(run, *loft.sections, sections)) return run.Fail(TvxMessage::kSectionNotOneLoop);
  std::vector<std::vector<ZuGePoint3d>> chains;
  if (loft.HasCurvePoints() && !ChainsOf(*loft.curve_points, chains))
    return run.Fail(TvxMessage::kLoftCurvePointsNotPoints);
  Sections guides;
  if (loft.rails && !CopySections(run, *loft.rails, guides))
    return run.Fail(TvxMessage::kLoftGuideNotOneWire);
  std::erase_if(guides.kernel, [](const ObxLoft::Section& guide) { return !guide.wire; });
  if (guides.kernel.size() != guides.copies.size())
    return run.Fail(TvxMessage::kLoftGuideNotOneWire);
  // The centre line is taken from the front of the guides below, so exactly one wire has to be
  // there.
  if (loft.HasCentreLine() && guides.kernel.size() != 1)
    return run.Fail(TvxMessage::kLoftGuideNotOneWire);
  std::vector<ObxLoft::Station> stations;
  if (loft.IsArea() && loft.area_points) {
    for (size_t i = 0; i < loft.area_points->GetAreaLoftPointsSize(); ++i) {
      const auto point = loft.area_points->GetLoftPoint(i);
      if (!point) continue;
      // Parameter and area are filled in for each station; distance and scale are added only for a
      // point that is located or sized by them.
      ObxLoft::Station station{.parameter = point->GetParameterValue(),
                               .area = point->GetAreaValue()};
      if (!point->IsLocationByParameter()) station.distance = point->GetDistanceValue();
      if (!point->IsSizeByAreaValue()) station.scale = point->GetScaleValue();
      stations.push_back(station);
    }
  }

  ScopedBody made;
  std::vector<ObxLoft::Place> station_places;
  // Both caps are meant for a new body that starts as a single empty one. kNewBody with two
  // bodies, or with one that holds material, falls to the later cases of EndsOf.
  const bool new_body = !is_surface && operation == QoxOperation::kNewBody && bodies.size() == 1 &&
                        !bodies.front()->GetModelerBody();
  const Ends ends = EndsOf(run, is_surface, new_body, *loft.sections);
  ObxLoft kernel_loft{.sections = sections.kernel,
                      .chains = chains,
                      .stations = stations,
                      .station_places = &station_places,
                      .open_ends = ends.open,
                      .caps = ends.caps,
                      .closed = loft.IsClosed(),
                      .partition = run.Partition()};
  if (loft.HasCentreLine())
    kernel_loft.centre_line = guides.kernel.front().wire;
  else
    for (const auto& guide : guides.kernel) kernel_loft.rails.push_back(guide.wire);
  WyxResult result = QoxKernelModeler::Loft(run.Identifier(), std::move(kernel_loft), *made);
  // The places are filled by the kernel through the pointer in kernel_loft, so they can be read
  // only after it has succeeded.
  if (result.Succeeded() && loft.IsArea()) RecordAreaDimensions(loft, station_places);
  if (result.Succeeded() && is_surface) result = Orient(sections, *made);
  if (!result.IsOk()) return run.Fail(result);
  if (!result.Succeeded()) return run.FailOnInputs();

  // The second output holds a copy of what the loft made.
  if (loft.second) {
    // Copied while the loft is still held here, since the ways out below release it. A failed copy
    // leaves the second output as it was and does not fail the feature.
    ScopedBody copy;
    if (obx::copy_body(*made, *copy, run.Partition()).Succeeded())
      loft.second->SetModelerBody(copy.Release());
  }
  // Within a pattern occurrence a new body is handed on as a join, while a cut stays a cut.
  const bool in_pattern = run.Identifier().IsWithinPatternOccurrence();
  const QoxOperation applied = in_pattern ? AsBoolean(operation) : operation;
  // On true the accumulator has taken the body, so it is released here and the participating
  // bodies are not touched.
  if (run.Accumulate(*made, applied)) {
    made.Release();
    return {};
  }
  // The loft is not released to the cache, because the outputs below still need it.
  if (const WyxResult cached = run.CacheToolBody(*made, AsBoolean(applied)); !cached.Succeeded())
    return run.Fail(cached);
  if (is_surface) {
    _OutputDebugBody(*made, kDebugBaseFile);
    loft.surface->SetModelerBody(made.Release());
    return {};
  }
  // A single empty body takes the loft as it is, without a boolean, and the result must then be a
  // solid.
  if (bodies.size() == 1 && bodies.front()->IsNull()) {
    _OutputDebugBody(*made, kDebugBaseFile);
    bodies.front()->SetModelerBody(made.Release());
    run.NoteModified(bodies.front());
    if (!obx::is_solid_body_comprehensive_test(bodies.front()->GetModelerBody()))
      return run.Fail<QoxDiagCouldNotMakeSolidFeature>(Wyx::kInputMissing);
    return {};
  }
  return Combine(run, AsBoolean(applied), std::move(made), bodies);
}
