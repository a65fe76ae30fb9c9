// The boundary of a patch in space: loops of segments, chosen in sets that share how the patch is
// to meet the faces beside them; and the guides that the patch is to pass through.
#pragma once

#include "platform/model/core/attribute.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/state_set.h"

class QoxComputeContext;

// How a patch meets the face along a boundary edge; the numbers are stored.
enum class QoxBoundaryCondition : int32_t { kPosition = 0, kTangent = 1, kCurvature = 2 };

class QoxBoundaryConditionEnum : public QoxEnumOf<QoxBoundaryCondition> {
  ZMO_CLASS(QoxBoundaryConditionEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

// One piece of a boundary. Its members are what it is made of.
class QoxBoundarySegment : public QoxStateSet {
  ZMO_CLASS(QoxBoundarySegment, QoxStateSet);

 public:
  // What the segment lays down, in the kernel: its edges now, for a test of the loop.
  // Bodies that it makes for that are added to `made`, for the caller to delete.
  virtual std::vector<ObxEDGE> EdgesNow(const ObxPartition& /*scratch*/,
                                        std::vector<ObxBODY>& /*made*/) const {
    return {};
  }

 protected:
  QoxBoundarySegment() = default;
  QoxBoundarySegment(const ZmoRef<QoxFragment>& fragment, QoxStates members)
      : QoxStateSet(fragment, std::move(members)) {}
};

// An edge of a face, which the patch is to meet in the way its set says.
class QoxBoundarySegmentCoedge : public QoxBoundarySegment {
  ZMO_CLASS(QoxBoundarySegmentCoedge, QoxBoundarySegment);

 public:
  QoxBoundarySegmentCoedge(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxMatchedEdge>& edge,
                           const ZmoRef<QoxMatchedFace>& face)
      : QoxBoundarySegment(fragment, {edge, face}) {}

  ZmoRef<QoxMatchedEdge> GetEdge() const { return GetMembers().At<QoxMatchedEdge>(0); }
  ZmoRef<QoxMatchedFace> GetFace() const { return GetMembers().At<QoxMatchedFace>(1); }
  std::vector<ObxEDGE> EdgesNow(const ObxPartition& scratch,
                                std::vector<ObxBODY>& made) const override;

 private:
  QoxBoundarySegmentCoedge() = default;
};

// A free edge, which the patch only touches.
class QoxBoundarySegmentEdge : public QoxBoundarySegment {
  ZMO_CLASS(QoxBoundarySegmentEdge, QoxBoundarySegment);

 public:
  QoxBoundarySegmentEdge(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxMatchedEdge>& edge)
      : QoxBoundarySegment(fragment, {edge}) {}

  ZmoRef<QoxMatchedEdge> GetEdge() const { return GetMembers().At<QoxMatchedEdge>(0); }
  std::vector<ObxEDGE> EdgesNow(const ObxPartition& scratch,
                                std::vector<ObxBODY>& made) const override;

 private:
  QoxBoundarySegmentEdge() = default;
};

// The curves of a sketch, as a wire.
class QoxBoundarySegmentWire : public QoxBoundarySegment {
  ZMO_CLASS(QoxBoundarySegmentWire, QoxBoundarySegment);

 public:
  QoxBoundarySegmentWire(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxWire>& wire)
      : QoxBoundarySegment(fragment, {wire}) {}

  ZmoRef<QoxWire> GetWire() const { return GetMembers().At<QoxWire>(0); }
  std::vector<ObxEDGE> EdgesNow(const ObxPartition& scratch,
                                std::vector<ObxBODY>& made) const override;

 private:
  QoxBoundarySegmentWire() = default;
};

// Segments that share a condition and a factor. Either may be absent.
class QoxBoundarySegmentSelectionSet : public QoxStateSet {
  ZMO_CLASS(QoxBoundarySegmentSelectionSet, QoxStateSet);

 public:
  QoxBoundarySegmentSelectionSet(const ZmoRef<QoxFragment>& fragment,
                                 const std::vector<ZmoRef<QoxBoundarySegment>>& segments,
                                 const ZmoRef<QoxEnum>& condition = nullptr,
                                 const ZmoRef<QoxReal>& factor = nullptr);

  size_t GetSize() const { return GetMembers().size(); }
  ZmoRef<QoxBoundarySegment> GetSegment(size_t index) const {
    return GetMembers().At<QoxBoundarySegment>(index);
  }
  const ZmoRef<QoxEnum>& GetCondition() const { return condition_; }
  const ZmoRef<QoxReal>& GetFactor() const { return factor_; }

  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxBoundarySegmentSelectionSet() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxEnum> condition_;
  ZmoRef<QoxReal> factor_;
};

// Selection sets, in order.
class QoxBoundarySegmentSet : public QoxStateSet {
  ZMO_CLASS(QoxBoundarySegmentSet, QoxStateSet);

 public:
  QoxBoundarySegmentSet(const ZmoRef<QoxFragment>& fragment,
                        const std::vector<ZmoRef<QoxBoundarySegmentSelectionSet>>& sets);

  size_t GetSize() const { return GetMembers().size(); }
  ZmoRef<QoxBoundarySegmentSelectionSet> GetSelectionSet(size_t index) const {
    return GetMembers().At<QoxBoundarySegmentSelectionSet>(index);
  }

 protected:
  QoxBoundarySegmentSet() = default;
};

// The segments of one loop of the boundary.
class QoxBoundaryLoop : public QoxBoundarySegmentSet {
  ZMO_CLASS(QoxBoundaryLoop, QoxBoundarySegmentSet);

 public:
  using QoxBoundarySegmentSet::QoxBoundarySegmentSet;

  // Whether its segments, as they stand now, meet end to end all round.
  bool IsClosed(QoxComputeContext* context) const;

 private:
  QoxBoundaryLoop() = default;
};

class QoxBoundaryLoopSet : public QoxStateSet {
  ZMO_CLASS(QoxBoundaryLoopSet, QoxStateSet);

 public:
  QoxBoundaryLoopSet(const ZmoRef<QoxFragment>& fragment,
                     const std::vector<ZmoRef<QoxBoundaryLoop>>& loops);

  size_t GetSize() const { return GetMembers().size(); }
  ZmoRef<QoxBoundaryLoop> GetLoop(size_t index) const {
    return GetMembers().At<QoxBoundaryLoop>(index);
  }

 private:
  QoxBoundaryLoopSet() = default;
};

// What a patch is to pass through, besides its boundary. A reference that has lost its target is
// passed over.
class QoxGuideRailSet : public QoxState {
  ZMO_CLASS(QoxGuideRailSet, QoxState);

 public:
  struct Guides {
    QoxNodes sketch_points;  // QoxPoint2
    QoxNodes points;         // QoxPoint3
    QoxNodes curves;         // any QoxGeometry with a curve in space
    QoxNodes geometry3;      // QoxGeometry3 with a curve
    QoxNodes edges;          // QoxMatchedEdge
    QoxNodes vertices;       // QoxMatchedEntity of vertices

    void Fields(ZmoFields& f);
  };

  QoxGuideRailSet(const ZmoRef<QoxFragment>& fragment, Guides guides)
      : QoxState(fragment), guides_(std::move(guides)) {}

  const Guides& GetGuides() const { return guides_; }
  bool IsNull() const override;
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxGuideRailSet() = default;
  void Fields(ZmoFields& f);

  Guides guides_;
};

// On a 3-D boundary patch: its boundary is an open chain, which the patch closes.
class QoxOpenLoopPatchAttribute : public QoxAttribute {
  ZMO_CLASS(QoxOpenLoopPatchAttribute, QoxAttribute);

 public:
  explicit QoxOpenLoopPatchAttribute(const ZmoRef<QoxObject>& owner, bool open = true)
      : QoxAttribute(owner), open_(open) {}

  bool IsOpenLoop() const { return open_; }

 private:
  QoxOpenLoopPatchAttribute() = default;
  void Fields(ZmoFields& f);

  bool open_ = true;
};

// On a boundary patch from an older release, which named its faces without their sketch.
class QoxBoundaryPatchPreR11SketchIdAttribute : public QoxAttribute {
  ZMO_CLASS(QoxBoundaryPatchPreR11SketchIdAttribute, QoxAttribute);

 public:
  explicit QoxBoundaryPatchPreR11SketchIdAttribute(const ZmoRef<QoxObject>& owner)
      : QoxAttribute(owner) {}

 private:
  QoxBoundaryPatchPreR11SketchIdAttribute() = default;
};
