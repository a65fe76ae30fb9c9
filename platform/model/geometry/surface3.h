// A work surface: the sphere, cylinder, cone or torus that a turned face lies on, or the B-spline
// surface of a free-form face, so that a Kuplet can stand on a curved face as it stands on a flat
// one.
//
// It faces as its face did: `IsOutward` tells whether the face's normal points away from the axis
// (from the centre of a sphere, from the tube's core of a torus), as on the outside of a solid; of
// a B-spline, whether the face runs with the surface's own normal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry/point3d.h"
#include "platform/geometry/vector3d.h"
#include "platform/model/geometry/geometry3.h"

class QoxSurface3 : public QoxGeometry3 {
  ZMO_CLASS(QoxSurface3, QoxGeometry3);

 public:
  // Stored: the numbers are fixed.
  enum class Kind : uint32_t {
    kNone = 0,
    kSphere = 1,
    kCylinder = 2,
    kCone = 3,
    kTorus = 4,
    kNurbs = 5,
  };

  // A surface turned about an axis. Lengths in centimetres, angles in radians.
  struct Turned {
    // The centre of a sphere or a torus; on the axis, level with the face's middle, for a
    // cylinder or a cone.
    ZuGePoint3d origin;
    ZuGeVector3d axis = ZuGeVector3d::kZAxis;       // of unit length
    ZuGeVector3d reference = ZuGeVector3d::kXAxis;  // of unit length, across the axis
    // Of a sphere or a cylinder; of a cone level with the origin; a torus's distance from its axis
    // to the middle of its tube.
    double radius = 0;
    double minor_radius = 0;  // of a torus's tube
    double half_angle = 0;    // of a cone, above 0 when the radius grows along the axis

    void Fields(ZmoFields& f);
  };

  // Knots listed with their repeats; the poles row by row, a row holding those of one u index.
  struct Nurbs {
    int32_t degree_u = 0, degree_v = 0;
    std::vector<double> knots_u, knots_v;
    uint32_t poles_u = 0, poles_v = 0;
    std::vector<ZuGePoint3d> poles;
    std::vector<double> weights;  // empty when every weight is 1

    void Fields(ZmoFields& f);
  };

  explicit QoxSurface3(const ZmoRef<QoxFragment>& fragment) : QoxGeometry3(fragment) {}

  Kind GetKind() const { return kind_; }
  // Of a sphere, cylinder, cone or torus.
  const Turned& GetTurned() const { return turned_; }
  // Of a B-spline surface.
  const Nurbs& GetNurbs() const { return nurbs_; }
  bool IsOutward() const { return outward_; }

  void SetTurned(Kind kind, const Turned& turned, bool outward);
  void SetNurbs(const Nurbs& nurbs, bool outward);

  // A surface that could not be placed is of no kind.
  bool IsNull() const override { return kind_ == Kind::kNone; }
  // A scale other than a uniform one leaves a turned surface turned, with its radii scaled as the
  // reference direction is.
  void TransformBy(const ZuGeMatrix3d& matrix) override;
  void MakeDefaultBrowserLabel() override { MakeNumberedLabel(L"Work Surface"); }
  void Accept(QoxSketchVisitor& /*visitor*/) override {}
  void AddToCheckSum(CheckSum_CRC32& sum) const override;

 private:
  QoxSurface3() = default;
  void Fields(ZmoFields& f);

  Kind kind_ = Kind::kNone;
  Turned turned_;
  Nurbs nurbs_;
  bool outward_ = true;
};
