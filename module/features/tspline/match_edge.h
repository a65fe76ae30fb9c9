// Match-edge constraints of a T-spline feature: each lists segments that name what an edge of the
// T-spline body is to match (an edge of another body with one of its faces, a value and a
// condition, or a curve), with a value and an identifier of its own. The host's T-spline
// environment makes and solves them; this module keeps, stores and copies them.
#pragma once

#include <vector>

#include "platform/model/browser/browser_collector.h"
#include "platform/model/core/constraint.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/states/state_set.h"

class QoxFeature;
class QoxGeometry;
class QoxMatchedEdge;
class QoxMatchedFace;
class QoxReal;

// How a segment is matched. The values belong to the T-spline environment and pass through.
class QoxTSplineMatchConditionEnum final : public QoxEnum {
  ZMO_CLASS(QoxTSplineMatchConditionEnum, QoxEnum);

 public:
  using TSplineMatchConditionEnumValue = int16_t;
  QoxTSplineMatchConditionEnum(const ZmoRef<QoxFragment>& fragment,
                               TSplineMatchConditionEnumValue value)
      : QoxEnum(fragment, value) {}
  // The enum offers no table of descriptions.
  const wchar_t* GetValueDescription() const { return nullptr; }
  // The condition is passed on as it stands: never an input of a template.
  bool ExtractedInputNode(QoxExtractionContext*) override { return false; }
  // A new condition in the same segment; its value is left to the one that fills it.
  ZmoRef<QoxObject> Clone() const override;

 private:
  QoxTSplineMatchConditionEnum() = default;
  void Fields(ZmoFields& f);
};

// A segment's targets are fields of its own, never members of the set: the plain segment takes no
// state at all.
class QoxTSplineMatchSegment : public QoxStateSet {
  ZMO_CLASS(QoxTSplineMatchSegment, QoxStateSet);

 public:
  explicit QoxTSplineMatchSegment(const ZmoRef<QoxFragment>& fragment) : QoxStateSet(fragment) {}

  void Add(const ZmoRef<QoxState>&) override {}

 protected:
  QoxTSplineMatchSegment() = default;
};

class QoxTSplineMatchSegmentCoedge final : public QoxTSplineMatchSegment {
  ZMO_CLASS(QoxTSplineMatchSegmentCoedge, QoxTSplineMatchSegment);

 public:
  explicit QoxTSplineMatchSegmentCoedge(const ZmoRef<QoxFragment>& fragment)
      : QoxTSplineMatchSegment(fragment) {}

  // Takes the state into the field of its class; any other state is ignored.
  void Add(const ZmoRef<QoxState>& state) override;
  // Empties the four fields.
  void Clear() override;
  // A coedge segment gets the four references; a state of any other class only the base part.
  void PassValue(const ZmoRef<QoxState>& target, QoxPassValueDirection direction) const override;
  ZmoRef<QoxMatchedEdge> GetEdge() const { return edge_; }
  ZmoRef<QoxMatchedFace> GetFace() const { return face_; }
  ZmoRef<QoxReal> GetValue() const { return value_; }
  ZmoRef<QoxTSplineMatchConditionEnum> GetCondition() const { return condition_; }
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxTSplineMatchSegmentCoedge() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxMatchedEdge> edge_;
  ZmoRef<QoxMatchedFace> face_;
  ZmoRef<QoxReal> value_;
  ZmoRef<QoxTSplineMatchConditionEnum> condition_;
};

class QoxTSplineMatchSegmentCurve final : public QoxTSplineMatchSegment {
  ZMO_CLASS(QoxTSplineMatchSegmentCurve, QoxTSplineMatchSegment);

 public:
  explicit QoxTSplineMatchSegmentCurve(const ZmoRef<QoxFragment>& fragment)
      : QoxTSplineMatchSegment(fragment) {}

  // Takes a curve; any other state is ignored.
  void Add(const ZmoRef<QoxState>& state) override;
  void Clear() override;
  // A curve segment gets the curve; a state of any other class only the base part.
  void PassValue(const ZmoRef<QoxState>& target, QoxPassValueDirection direction) const override;
  ZmoRef<QoxGeometry> GetCurve() const { return curve_; }
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxTSplineMatchSegmentCurve() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxGeometry> curve_;
};

class QoxTSplineMatchEdgeConstraint final : public QoxDirectedConstraint {
  ZMO_CLASS(QoxTSplineMatchEdgeConstraint, QoxDirectedConstraint);

 public:
  using Segments = std::vector<ZmoRef<QoxTSplineMatchSegment>>;

  QoxTSplineMatchEdgeConstraint(const ZmoRef<QoxFragment>& fragment,
                                const ZmoRef<QoxFeature>& feature, const Segments& segments,
                                const ZmoRef<QoxReal>& value, const WyxGUID& identifier);

  ZmoRef<QoxFeature> GetFeature() const { return feature_; }
  // Given by the constraint's creator; only kept here.
  WyxGUID GetGuid() const { return identifier_; }
  ZmoRef<QoxReal> GetRealState() const { return value_; }
  const Segments& GetSegments() const { return segments_; }
  // What follows must be computed again.
  void SetSegments(const Segments& segments);

  // Its health is the host's to set: its compute leaves it as it is.
  void MakeHealthy() { QoxObject::SetHealthy(); }
  void SetHealthy() override {}
  // It goes when its feature goes.
  bool IsPurgeable(const QoxNodeSet& purged, QoxNodeSet& also_purged) const override;
  void MakeDefaultBrowserLabel() override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  // The host solves it whatever becomes of what it stands on.
  void PropagateSuppressionToSelf() override {}

 private:
  QoxTSplineMatchEdgeConstraint() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxFeature> feature_;
  std::vector<ZmoRef<QoxTSplineMatchSegment>> segments_;
  ZmoRef<QoxReal> value_;
  WyxGUID identifier_{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// Gathers a feature's match-edge constraints in the browser.
class QoxTSplineMatchEdgeFolder final : public QoxBrowserCollector {
  ZMO_CLASS(QoxTSplineMatchEdgeFolder, QoxBrowserCollector);

 public:
  QoxTSplineMatchEdgeFolder(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxFeature>& feature);

  ZmoRef<QoxFeature> GetFeature() const { return feature_; }
  void MakeDefaultBrowserLabel() override;
  // Its constraints' health is theirs: the folder reports none, and is not suppressed by itself.
  uint32_t GetInputHealthStatus() const override { return 0; }
  bool CanBeSuppressed() const override { return false; }
  void GetDependents(QoxDependencies& dependents) const override;
  // It holds constraints only.
  void GetSketches(QoxNodes& /*sketches*/) const override {}

 private:
  QoxTSplineMatchEdgeFolder() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxFeature> feature_;
};

// Gathers what the segments of a constraint stand on, and tells the host how healthy that is.
class QoxTSplineMatchSegmentCollector final : public QoxStateCollector {
  ZMO_CLASS(QoxTSplineMatchSegmentCollector, QoxStateCollector);

 public:
  QoxTSplineMatchSegmentCollector(const ZmoRef<QoxStateSet>& set,
                                  const ZmoRef<QoxFragment>& fragment)
      : QoxStateCollector(set, fragment) {}

 private:
  QoxTSplineMatchSegmentCollector() = default;
};
