/*
 * Keeps the targets of T-spline match-edge constraints and ties them into the dependency graph.
 * Add sorts each incoming state into a field by its class, PassValue hands the fields to another
 * segment, and GetDependencies reports them. The constraint stands on its segments and its value
 * and names the feature as its dependent, so the chain runs from target to segment to constraint
 * to feature. Changes to a segment's fields or to the constraint's list end in MarkEdited.
 */
#include "module/features/tspline/match_edge.h"

#include "module/resources/message_ids.h"
#include "platform/base/resources.h"
#include "platform/model/core/node_set.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/geometry.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/storage/define_class.h"
#include "platform/storage/fields.h"

ZMO_DEFINE(QoxTSplineMatchConditionEnum, "{E8313971-211F-411B-83E2-82998F924799}");
// Only its two kinds are stored: a plain segment is not read from a file.
ZMO_DEFINE(QoxTSplineMatchSegment, "{A5F167C0-583D-4C2E-BFDC-EE178C1AD46C}", .flags = kZmoBaseOnly);
ZMO_DEFINE(QoxTSplineMatchSegmentCoedge, "{71C0D0C6-0465-46D2-86FD-6644D24B8D58}");
ZMO_DEFINE(QoxTSplineMatchSegmentCurve, "{71E3BA1F-5137-4032-B152-12EA291DA141}");
ZMO_DEFINE(QoxTSplineMatchEdgeConstraint, "{440C98C9-DBFA-44AA-8624-C43985F54A41}");
ZMO_DEFINE(QoxTSplineMatchEdgeFolder, "{4B2376C4-7653-41F4-922C-5FBE0B16C372}");
ZMO_DEFINE(QoxTSplineMatchSegmentCollector, "{0AD21008-CE1B-4DF8-99D5-3E551858EB8A}");

namespace {}  // namespace

// A pointer that older writers kept and no reader uses: stored null, read and dropped.
void QoxTSplineMatchConditionEnum::Fields(ZmoFields& f) {
  // The slot has to stay in the record although nothing uses it, or data that holds it would be
  // read out of step.
  ZmoRef<QoxObject> unused;
  f(unused, NotCloned{});
}

ZmoRef<QoxObject> QoxTSplineMatchConditionEnum::Clone() const {
  // The placement must be alive when new runs, since it is what puts the clone into this object's
  // segment.
  const ZmoPlacement placement(Zmo::SegmentOf(this));
  return ZmoRef<QoxObject>(new QoxTSplineMatchConditionEnum());
}

// The first cast that fits wins, and a second state of the same class replaces the first, so a
// segment holds at most one of each.
void QoxTSplineMatchSegmentCoedge::Add(const ZmoRef<QoxState>& state) {
  if (auto edge = ZmoCast<QoxMatchedEdge>(state)) {
    edge_ = edge;
  } else if (auto face = ZmoCast<QoxMatchedFace>(state)) {
    face_ = face;
  } else if (auto value = ZmoCast<QoxReal>(state)) {
    value_ = value;
  } else if (auto condition = ZmoCast<QoxTSplineMatchConditionEnum>(state)) {
    condition_ = condition;
  } else {
    // Leaves before the mark: a state that was not taken does not count as an edit.
    return;
  }
  MarkEdited();
}

void QoxTSplineMatchSegmentCoedge::Clear() {
  edge_ = nullptr;
  face_ = nullptr;
  value_ = nullptr;
  condition_ = nullptr;
  MarkEdited();
}

// References are shared, not cloned: afterwards both segments point to the same edge, face, value
// and condition. A field that is empty here empties the target's too.
void QoxTSplineMatchSegmentCoedge::PassValue(const ZmoRef<QoxState>& target,
                                             QoxPassValueDirection direction) const {
  // Comes before the cast, so that a target of another class still gets the base part.
  QoxTSplineMatchSegment::PassValue(target, direction);
  const auto coedge = ZmoCast<QoxTSplineMatchSegmentCoedge>(target);
  if (!coedge) return;
  coedge->edge_ = edge_;
  coedge->face_ = face_;
  coedge->value_ = value_;
  coedge->condition_ = condition_;
  coedge->MarkEdited();
}

// The set itself never holds these targets, so they must be named here. A new field needs a line
// here and in Clear, PassValue and Fields.
void QoxTSplineMatchSegmentCoedge::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(edge_);
  dependencies.Add(face_);
  dependencies.Add(value_);
  dependencies.Add(condition_);
}

// The calls carry no names, so their order is the layout for both writing and reading.
void QoxTSplineMatchSegmentCoedge::Fields(ZmoFields& f) {
  f(edge_);
  f(face_);
  f(value_);
  f(condition_);
}

void QoxTSplineMatchSegmentCurve::Add(const ZmoRef<QoxState>& state) {
  // Asks only for geometry in general; whether it is a curve is not checked here.
  if (auto curve = ZmoCast<QoxGeometry>(state)) {
    curve_ = curve;
    MarkEdited();
  }
}

void QoxTSplineMatchSegmentCurve::Clear() {
  curve_ = nullptr;
  MarkEdited();
}

void QoxTSplineMatchSegmentCurve::PassValue(const ZmoRef<QoxState>& target,
                                            QoxPassValueDirection direction) const {
  QoxTSplineMatchSegment::PassValue(target, direction);
  const auto curve = ZmoCast<QoxTSplineMatchSegmentCurve>(target);
  if (!curve) return;
  curve->curve_ = curve_;
  curve->MarkEdited();
}

void QoxTSplineMatchSegmentCurve::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(curve_);
}

void QoxTSplineMatchSegmentCurve::Fields(ZmoFields& f) { f(curve_); }

// Copies the list but not the segments, which stay shared with the caller.
QoxTSplineMatchEdgeConstraint::QoxTSplineMatchEdgeConstraint(const ZmoRef<QoxFragment>& fragment,
                                                             const ZmoRef<QoxFeature>& feature,
                                                             const Segments& segments,
                                                             const ZmoRef<QoxReal>& value,
                                                             const WyxGUID& identifier)
    : QoxDirectedConstraint(fragment),
      feature_(feature),
      segments_(segments),
      value_(value),
      identifier_(identifier) {}

// The new list is not compared with the old one, so setting the same segments again also counts as
// an edit.
void QoxTSplineMatchEdgeConstraint::SetSegments(const Segments& segments) {
  segments_ = segments;
  MarkEdited();
}

void QoxTSplineMatchEdgeConstraint::MakeDefaultBrowserLabel() {
  MakeNumberedLabel(Wyx::LoadWyxMessage(TvxMessage::kMatchEdgeConstraintStem));
}

// Only the feature decides: losing a target does not make the constraint purgeable, and one
// without a feature is never purgeable by this test.
bool QoxTSplineMatchEdgeConstraint::IsPurgeable(const QoxNodeSet& purged,
                                                QoxNodeSet& /*also_purged*/) const {
  return feature_ && purged.Contains(feature_);
}

// The feature is left out because GetDependents names it; listing it on both sides would close a
// cycle.
void QoxTSplineMatchEdgeConstraint::GetDependencies(QoxDependencies& dependencies) const {
  for (const auto& segment : segments_) dependencies.Add(segment);
  dependencies.Add(value_);
}

void QoxTSplineMatchEdgeConstraint::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(feature_);
}

void QoxTSplineMatchEdgeConstraint::Fields(ZmoFields& f) {
  f(feature_);
  f(segments_);
  f(value_);
  f(identifier_);
}

QoxTSplineMatchEdgeFolder::QoxTSplineMatchEdgeFolder(const ZmoRef<QoxFragment>& fragment,
                                                     const ZmoRef<QoxFeature>& feature)
    : QoxBrowserCollector(fragment), feature_(feature) {}

void QoxTSplineMatchEdgeFolder::MakeDefaultBrowserLabel() {
  SetBrowserLabel(Wyx::LoadWyxMessage(TvxMessage::kMatchEdgeFolderName));
}

void QoxTSplineMatchEdgeFolder::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(feature_);
}

void QoxTSplineMatchEdgeFolder::Fields(ZmoFields& f) { f(feature_); }
