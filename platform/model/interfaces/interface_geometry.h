// The constraints that keep a Kuplet's geometry on what it was defined on, and the makers that
// build such a geometry with its constraint.
//
// Each geometry has one defining constraint just before it: one on a face or an edge of a body,
// found again by its persistent name at each compute, or one that copies a work feature or a
// sketch entity. The class of that constraint says what the geometry is of, and so how a derive
// makes the same geometry again in its target.
#pragma once

#include <vector>

#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"
#include "platform/model/core/constraint.h"

class QoxArc2;
class QoxBrepId;
class QoxDirection3;
class QoxGeometry2;
class QoxGeometry3;
class QoxLine2;
class QoxLine3;
class QoxPlane;
class QoxPoint2;
class QoxPoint3;
class QoxRigidSetInstance2;

// On a face or an edge. An entity that is gone leaves the geometry where it was, comatose.
class QoxBrepIdConstraint : public QoxDirectedConstraint {
  ZMO_CLASS(QoxBrepIdConstraint, QoxDirectedConstraint);

 public:
  const ZmoRef<QoxBrepId>& GetBrepId() const { return brep_id_; }
  const ZmoRef<QoxGeometry3>& GetGeometry() const { return geometry_; }

  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 protected:
  QoxBrepIdConstraint() = default;
  QoxBrepIdConstraint(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry);
  // Puts the geometry on the entity; false when the entity is of the wrong kind.
  virtual bool Place(const ObxENTITY& entity, QoxGeometry3& geometry) const = 0;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxBrepId> brep_id_;
  ZmoRef<QoxGeometry3> geometry_;
};

// The plane of a planar face, its normal the face's own.
class QoxFacePlaneId : public QoxBrepIdConstraint {
  ZMO_CLASS(QoxFacePlaneId, QoxBrepIdConstraint);

 public:
  QoxFacePlaneId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxBrepIdConstraint(brep_id, geometry) {}

 protected:
  bool Place(const ObxENTITY& entity, QoxGeometry3& geometry) const override;

 private:
  QoxFacePlaneId() = default;
};

// The axis of a cylinder, cone, sphere or torus.
class QoxFaceLineId : public QoxBrepIdConstraint {
  ZMO_CLASS(QoxFaceLineId, QoxBrepIdConstraint);

 public:
  QoxFaceLineId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxBrepIdConstraint(brep_id, geometry) {}

 protected:
  bool Place(const ObxENTITY& entity, QoxGeometry3& geometry) const override;

 private:
  QoxFaceLineId() = default;
};

// The middle of a face: of its box on a plane, on the axis of a turned face.
class QoxFacePointId : public QoxBrepIdConstraint {
  ZMO_CLASS(QoxFacePointId, QoxBrepIdConstraint);

 public:
  QoxFacePointId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxBrepIdConstraint(brep_id, geometry) {}

 protected:
  bool Place(const ObxENTITY& entity, QoxGeometry3& geometry) const override;

 private:
  QoxFacePointId() = default;
};

// The line of a straight edge, in the edge's direction.
class QoxEdgeLineId : public QoxBrepIdConstraint {
  ZMO_CLASS(QoxEdgeLineId, QoxBrepIdConstraint);

 public:
  QoxEdgeLineId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxBrepIdConstraint(brep_id, geometry) {}

 protected:
  bool Place(const ObxENTITY& entity, QoxGeometry3& geometry) const override;

 private:
  QoxEdgeLineId() = default;
};

// The axis of a circular edge.
class QoxEdgeCircleAxisId : public QoxBrepIdConstraint {
  ZMO_CLASS(QoxEdgeCircleAxisId, QoxBrepIdConstraint);

 public:
  QoxEdgeCircleAxisId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxBrepIdConstraint(brep_id, geometry) {}

 protected:
  bool Place(const ObxENTITY& entity, QoxGeometry3& geometry) const override;

 private:
  QoxEdgeCircleAxisId() = default;
};

// A point on an edge, kept at the same fraction of the edge as it goes.
class QoxEdgePointId : public QoxBrepIdConstraint {
  ZMO_CLASS(QoxEdgePointId, QoxBrepIdConstraint);

 public:
  QoxEdgePointId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry,
                 double fraction)
      : QoxBrepIdConstraint(brep_id, geometry), fraction_(fraction) {}

  ZmoRef<QoxPoint3> GetPoint3() const;
  double GetFraction() const { return fraction_; }

 protected:
  bool Place(const ObxENTITY& entity, QoxGeometry3& geometry) const override;

 private:
  QoxEdgePointId() = default;
  void Fields(ZmoFields& f);

  double fraction_ = 0;
};

// Keeps a copy of another node's geometry: a work feature, or a sketch entity in model space.
class QoxNodeRefOwnerInterface : public QoxDirectedConstraint {
  ZMO_CLASS(QoxNodeRefOwnerInterface, QoxDirectedConstraint);

 public:
  // What the geometry copies; null once that is gone.
  ZmoRef<QoxNode> TargetNode() const { return node_; }
  const ZmoRef<QoxGeometry3>& GetGeometry() const { return geometry_; }

  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 protected:
  QoxNodeRefOwnerInterface() = default;
  QoxNodeRefOwnerInterface(const ZmoRef<QoxNode>& node, const ZmoRef<QoxGeometry3>& geometry);
  virtual bool Copy(const QoxNode& node, QoxGeometry3& geometry) const = 0;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxNode> node_;
  ZmoRef<QoxGeometry3> geometry_;
};

class QoxPlaneCopyPlane : public QoxNodeRefOwnerInterface {
  ZMO_CLASS(QoxPlaneCopyPlane, QoxNodeRefOwnerInterface);

 public:
  QoxPlaneCopyPlane(const ZmoRef<QoxPlane>& plane, const ZmoRef<QoxPlane>& copy);
  ZmoRef<QoxPlane> GetRefPlane() const;

 protected:
  bool Copy(const QoxNode& node, QoxGeometry3& geometry) const override;

 private:
  QoxPlaneCopyPlane() = default;
};

class QoxLineCopyLine : public QoxNodeRefOwnerInterface {
  ZMO_CLASS(QoxLineCopyLine, QoxNodeRefOwnerInterface);

 public:
  QoxLineCopyLine(const ZmoRef<QoxLine3>& line, const ZmoRef<QoxLine3>& copy);
  ZmoRef<QoxLine3> GetRefLine() const;

 protected:
  bool Copy(const QoxNode& node, QoxGeometry3& geometry) const override;

 private:
  QoxLineCopyLine() = default;
};

class QoxPointCopyPoint : public QoxNodeRefOwnerInterface {
  ZMO_CLASS(QoxPointCopyPoint, QoxNodeRefOwnerInterface);

 public:
  QoxPointCopyPoint(const ZmoRef<QoxPoint3>& point, const ZmoRef<QoxPoint3>& copy);
  ZmoRef<QoxPoint3> GetRefPoint() const;

 protected:
  bool Copy(const QoxNode& node, QoxGeometry3& geometry) const override;

 private:
  QoxPointCopyPoint() = default;
};

// A point of a planar sketch, where the sketch places it in model space. A point of a sketch block
// is seen through the instances that place it, outermost first: the first stands in the sketch,
// each next one in the definition of the one before, and the point in the last one's definition.
class QoxSketchPoint : public QoxNodeRefOwnerInterface {
  ZMO_CLASS(QoxSketchPoint, QoxNodeRefOwnerInterface);

 public:
  using Instances = std::vector<ZmoRef<QoxRigidSetInstance2>>;

  QoxSketchPoint(const ZmoRef<QoxPoint2>& point, const ZmoRef<QoxPoint3>& copy,
                 Instances instances = {});
  ZmoRef<QoxPoint2> GetRefPoint2() const;
  // Empty for a point of the sketch itself.
  const Instances& GetSketchOccPath() const { return instances_; }

  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  bool Copy(const QoxNode& node, QoxGeometry3& geometry) const override;

 private:
  QoxSketchPoint() = default;
  void Fields(ZmoFields& f);

  Instances instances_;
};

// The axis of a sketch's circle or arc: through its centre, normal to the sketch.
class QoxSketchCircleAxis : public QoxNodeRefOwnerInterface {
  ZMO_CLASS(QoxSketchCircleAxis, QoxNodeRefOwnerInterface);

 public:
  QoxSketchCircleAxis(const ZmoRef<QoxArc2>& arc, const ZmoRef<QoxLine3>& axis);
  ZmoRef<QoxArc2> GetCircle2() const;

  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  bool Copy(const QoxNode& node, QoxGeometry3& geometry) const override;

 private:
  QoxSketchCircleAxis() = default;
};

// The geometry a Kuplet can stand on, each made in `fragment` together with the constraint that
// keeps it there. Null when the entity is not of the kind that the geometry needs.
namespace QoxGeomUtil {

ZmoRef<QoxPlane> MakePlane(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);
ZmoRef<QoxLine3> MakeAxis(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);
ZmoRef<QoxPoint3> MakeCenterPoint(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);
ZmoRef<QoxLine3> MakeLine(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge);
ZmoRef<QoxLine3> MakeAxis(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge);
ZmoRef<QoxPlane> MakePlane(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPlane>& plane);
ZmoRef<QoxLine3> MakeLine(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxLine3>& line);
ZmoRef<QoxPoint3> MakePoint(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& point);
ZmoRef<QoxPoint3> MakePoint(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& point,
                            const QoxSketchPoint::Instances& instances = {});
// On the edge where it comes nearest to `near`.
ZmoRef<QoxPoint3> MakePoint(const ZmoRef<QoxFragment>& fragment, const ZuGePoint3d& near,
                            const ObxEDGE& edge);
// Work vectors, kept on their source by the vector-id constraints.
ZmoRef<QoxDirection3> MakeVector(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge,
                                 bool reversed);
ZmoRef<QoxDirection3> MakeVector(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);
ZmoRef<QoxDirection3> MakeVector(const ZmoRef<QoxFragment>& fragment,
                                 const ZmoRef<QoxPlane>& plane);
ZmoRef<QoxDirection3> MakeVector(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxLine3>& line,
                                 bool reversed);
ZmoRef<QoxLine3> MakeLineFromArc2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxArc2>& arc);
// Directions taken from a planar sketch, in model space.
ZmoRef<QoxDirection3> MakeVectorFromLine2(const ZmoRef<QoxFragment>& fragment,
                                          const ZmoRef<QoxLine2>& line);
ZmoRef<QoxDirection3> MakeVectorFromArc2(const ZmoRef<QoxFragment>& fragment,
                                         const ZmoRef<QoxArc2>& arc);
ZmoRef<QoxDirection3> MakeNormalVectorFromSketchGeometry(const ZmoRef<QoxFragment>& fragment,
                                                         const ZmoRef<QoxGeometry2>& geometry);

}  // namespace QoxGeomUtil
