// The constraints that keep a direction on what it was taken from: a face, an edge, a work line or
// a work plane. A taper's pull direction or an extrusion's is such a direction; the constraint
// that keeps it says what it depends on, and so which features a pattern of it must bring along.
#pragma once

#include <optional>

#include "platform/geometry/vector3d.h"
#include "platform/model/core/constraint.h"

class QoxArc2;
class QoxBrepId;
class QoxDirection3;
class QoxGeometry2;
class QoxLine2;
class QoxLine3;
class QoxPlane;
class QoxState;
class QoxVector3;

// Sets the vector again at each compute; the vector is comatose while its source gives none.
// What it sets is a feature's direction (a vector state) or a work vector, which a Kuplet stands on
// as it stands on any other model-space geometry.
class QoxVectorIdConstraint : public QoxDirectedConstraint {
  ZMO_CLASS(QoxVectorIdConstraint, QoxDirectedConstraint);

 public:
  // Null when it sets a work vector.
  ZmoRef<QoxVector3> GetVector() const;
  // Null when it sets a feature's direction.
  ZmoRef<QoxDirection3> GetDirection3() const;
  // What the direction is taken from; null once that is gone.
  const ZmoRef<QoxNode>& GetSource() const { return source_; }

  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 protected:
  QoxVectorIdConstraint() = default;
  QoxVectorIdConstraint(const ZmoRef<QoxNode>& source, const ZmoRef<QoxState>& vector);
  virtual std::optional<ZuGeVector3d> Direction(const QoxNode& source) const = 0;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxNode> source_;
  ZmoRef<QoxState> vector_;  // a QoxVector3 or a QoxDirection3
};

// The normal of a planar face, the face's own, or the axis of a turned face.
class QoxFaceVectorId : public QoxVectorIdConstraint {
  ZMO_CLASS(QoxFaceVectorId, QoxVectorIdConstraint);

 public:
  QoxFaceVectorId(const ZmoRef<QoxBrepId>& face, const ZmoRef<QoxVector3>& vector);
  QoxFaceVectorId(const ZmoRef<QoxBrepId>& face, const ZmoRef<QoxDirection3>& vector);
  ZmoRef<QoxBrepId> GetBrepId() const;

 protected:
  std::optional<ZuGeVector3d> Direction(const QoxNode& source) const override;

 private:
  QoxFaceVectorId() = default;
};

// Along a straight edge, from its start to its end, or the other way when reversed.
class QoxEdgeVectorId : public QoxVectorIdConstraint {
  ZMO_CLASS(QoxEdgeVectorId, QoxVectorIdConstraint);

 public:
  QoxEdgeVectorId(const ZmoRef<QoxBrepId>& edge, const ZmoRef<QoxVector3>& vector, bool reversed);
  QoxEdgeVectorId(const ZmoRef<QoxBrepId>& edge, const ZmoRef<QoxDirection3>& vector,
                  bool reversed);
  ZmoRef<QoxBrepId> GetBrepId() const;
  // Reversed.
  bool GetBool() const { return reversed_; }

 protected:
  std::optional<ZuGeVector3d> Direction(const QoxNode& source) const override;

 private:
  QoxEdgeVectorId() = default;
  void Fields(ZmoFields& f);

  bool reversed_ = false;
};

// Along a work line, or against it when reversed.
class QoxLineVectorId : public QoxVectorIdConstraint {
  ZMO_CLASS(QoxLineVectorId, QoxVectorIdConstraint);

 public:
  QoxLineVectorId(const ZmoRef<QoxLine3>& line, const ZmoRef<QoxVector3>& vector, bool reversed);
  QoxLineVectorId(const ZmoRef<QoxLine3>& line, const ZmoRef<QoxDirection3>& vector, bool reversed);
  ZmoRef<QoxLine3> GetRefLine() const;
  bool GetReversed() const { return reversed_; }

 protected:
  std::optional<ZuGeVector3d> Direction(const QoxNode& source) const override;

 private:
  QoxLineVectorId() = default;
  void Fields(ZmoFields& f);

  bool reversed_ = false;
};

// The normal of a work plane.
class QoxPlaneVectorId : public QoxVectorIdConstraint {
  ZMO_CLASS(QoxPlaneVectorId, QoxVectorIdConstraint);

 public:
  QoxPlaneVectorId(const ZmoRef<QoxPlane>& plane, const ZmoRef<QoxVector3>& vector);
  QoxPlaneVectorId(const ZmoRef<QoxPlane>& plane, const ZmoRef<QoxDirection3>& vector);
  ZmoRef<QoxPlane> GetRefPlane() const;

 protected:
  std::optional<ZuGeVector3d> Direction(const QoxNode& source) const override;

 private:
  QoxPlaneVectorId() = default;
};

// The normal of a plane that is no work feature of its own but the geometry of another
// constraint, such as the plane kept on a face: the direction is then the face's, at one remove.
class QoxPlaneToVectorAdapter : public QoxVectorIdConstraint {
  ZMO_CLASS(QoxPlaneToVectorAdapter, QoxVectorIdConstraint);

 public:
  QoxPlaneToVectorAdapter(const ZmoRef<QoxPlane>& plane, const ZmoRef<QoxVector3>& vector);
  ZmoRef<QoxPlane> GetPlane() const;

 protected:
  std::optional<ZuGeVector3d> Direction(const QoxNode& source) const override;

 private:
  QoxPlaneToVectorAdapter() = default;
};

// What a direction taken from a planar sketch's geometry shares: the sketch's placement moves it as
// well as the geometry does.
class QoxSketchVectorId : public QoxVectorIdConstraint {
  ZMO_CLASS(QoxSketchVectorId, QoxVectorIdConstraint);

 public:
  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  QoxSketchVectorId() = default;
  QoxSketchVectorId(const ZmoRef<QoxGeometry2>& source, const ZmoRef<QoxDirection3>& vector);
};

// Along a line of a planar sketch, from its start to its end.
class QoxSketchLineVector : public QoxSketchVectorId {
  ZMO_CLASS(QoxSketchLineVector, QoxSketchVectorId);

 public:
  QoxSketchLineVector(const ZmoRef<QoxLine2>& line, const ZmoRef<QoxDirection3>& vector);
  ZmoRef<QoxLine2> GetLine2() const;

 protected:
  std::optional<ZuGeVector3d> Direction(const QoxNode& source) const override;

 private:
  QoxSketchLineVector() = default;
};

// The axis of a sketch's circle or arc: the normal of its sketch, the way the arc turns about.
class QoxSketchCircleVector : public QoxSketchVectorId {
  ZMO_CLASS(QoxSketchCircleVector, QoxSketchVectorId);

 public:
  QoxSketchCircleVector(const ZmoRef<QoxArc2>& arc, const ZmoRef<QoxDirection3>& vector);
  ZmoRef<QoxArc2> GetCircle2() const;

 protected:
  std::optional<ZuGeVector3d> Direction(const QoxNode& source) const override;

 private:
  QoxSketchCircleVector() = default;
};

// The normal of the sketch that holds the geometry.
class QoxSketchGeomNormalVector : public QoxSketchVectorId {
  ZMO_CLASS(QoxSketchGeomNormalVector, QoxSketchVectorId);

 public:
  QoxSketchGeomNormalVector(const ZmoRef<QoxGeometry2>& geometry,
                            const ZmoRef<QoxDirection3>& vector);
  ZmoRef<QoxGeometry2> GetSketchGeometry() const;

 protected:
  std::optional<ZuGeVector3d> Direction(const QoxNode& source) const override;

 private:
  QoxSketchGeomNormalVector() = default;
};
