// The constraints that keep a work surface on a curved face: its sphere, cylinder, cone or torus,
// or its B-spline surface, found again by the face's name at each compute. Each takes faces of its
// own kind only; a face that has become another kind leaves the surface as it was, comatose.
#pragma once

#include "platform/model/geometry/surface3.h"
#include "platform/model/interfaces/interface_geometry.h"

class QoxFaceSurfaceId : public QoxBrepIdConstraint {
  ZMO_CLASS(QoxFaceSurfaceId, QoxBrepIdConstraint);

 protected:
  QoxFaceSurfaceId() = default;
  QoxFaceSurfaceId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxBrepIdConstraint(brep_id, geometry) {}

  bool Place(const ObxENTITY& entity, QoxGeometry3& geometry) const final;
  virtual bool Takes(QoxSurface3::Kind kind) const = 0;
};

// The sphere of a spherical face.
class QoxFaceSphereId : public QoxFaceSurfaceId {
  ZMO_CLASS(QoxFaceSphereId, QoxFaceSurfaceId);

 public:
  QoxFaceSphereId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxFaceSurfaceId(brep_id, geometry) {}

 protected:
  bool Takes(QoxSurface3::Kind kind) const override;

 private:
  QoxFaceSphereId() = default;
};

// The cylinder of a cylindrical face.
class QoxFaceCylinderId : public QoxFaceSurfaceId {
  ZMO_CLASS(QoxFaceCylinderId, QoxFaceSurfaceId);

 public:
  QoxFaceCylinderId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxFaceSurfaceId(brep_id, geometry) {}

 protected:
  bool Takes(QoxSurface3::Kind kind) const override;

 private:
  QoxFaceCylinderId() = default;
};

// The cone of a conical face that is no cylinder.
class QoxFaceConeId : public QoxFaceSurfaceId {
  ZMO_CLASS(QoxFaceConeId, QoxFaceSurfaceId);

 public:
  QoxFaceConeId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxFaceSurfaceId(brep_id, geometry) {}

 protected:
  bool Takes(QoxSurface3::Kind kind) const override;

 private:
  QoxFaceConeId() = default;
};

// The cone of a cylindrical or a conical face alike: a cylinder is a cone whose half angle is
// nought.
class QoxFaceGenConeId : public QoxFaceSurfaceId {
  ZMO_CLASS(QoxFaceGenConeId, QoxFaceSurfaceId);

 public:
  QoxFaceGenConeId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxFaceSurfaceId(brep_id, geometry) {}

 protected:
  bool Takes(QoxSurface3::Kind kind) const override;

 private:
  QoxFaceGenConeId() = default;
};

// The torus of a toroidal face.
class QoxFaceTorusId : public QoxFaceSurfaceId {
  ZMO_CLASS(QoxFaceTorusId, QoxFaceSurfaceId);

 public:
  QoxFaceTorusId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxFaceSurfaceId(brep_id, geometry) {}

 protected:
  bool Takes(QoxSurface3::Kind kind) const override;

 private:
  QoxFaceTorusId() = default;
};

// The B-spline surface of a free-form face.
class QoxFaceNurbSurfaceId : public QoxFaceSurfaceId {
  ZMO_CLASS(QoxFaceNurbSurfaceId, QoxFaceSurfaceId);

 public:
  QoxFaceNurbSurfaceId(const ZmoRef<QoxBrepId>& brep_id, const ZmoRef<QoxGeometry3>& geometry)
      : QoxFaceSurfaceId(brep_id, geometry) {}

 protected:
  bool Takes(QoxSurface3::Kind kind) const override;

 private:
  QoxFaceNurbSurfaceId() = default;
};

namespace QoxGeomUtil {

// Null when the face is not of the kind asked for.
ZmoRef<QoxSurface3> MakeSphere(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);
ZmoRef<QoxSurface3> MakeCylinder(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);
ZmoRef<QoxSurface3> MakeCone(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);
ZmoRef<QoxSurface3> MakeGenCone(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);
ZmoRef<QoxSurface3> MakeTorus(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);
ZmoRef<QoxSurface3> MakeNurbSurface(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face);

}  // namespace QoxGeomUtil
