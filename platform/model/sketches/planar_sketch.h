// A sketch on a plane, and the node by which an assembly holds one.
#pragma once

#include "platform/geometry/bbox.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/sketch.h"

class QoxCurve2;
class QoxSketchRigidSetDef;
class QoxTransform;

class QoxPlanarSketch : public QoxSketch {
  ZMO_CLASS(QoxPlanarSketch, QoxSketch);

 public:
  // The sketch takes over the transform, which must be rigid, and makes its own normal.
  QoxPlanarSketch(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTransform>& transform);

  const ZmoRef<QoxTransform>& GetTransform() const { return transform_; }
  // Follows the z axis of the transform.
  const ZmoRef<QoxVector3>& GetNormal() const { return normal_; }
  // From sketch coordinates to model space.
  ZuGeMatrix3d GetPlacement() const;
  // Sets transform and normal at once.
  void SetPlacement(const ZuGeMatrix3d& placement);

  // The geometry learns of its sketch. Adding it again does nothing.
  void AddGeometry(const ZmoRef<QoxGeometry2>& geometry);
  // Makes geometry from the arguments that follow the fragment in its constructor, and adds it.
  template <class T, class... Arguments>
  ZmoRef<T> NewGeometry(Arguments&&... arguments) {
    const auto geometry = Zmo::New<T>(this, GetFragment(), std::forward<Arguments>(arguments)...);
    AddGeometry(geometry);
    return geometry;
  }
  // Links the curve to every point of the sketch that lies on it.
  void ConnectReferenceGeometry(const ZmoRef<QoxCurve2>& curve);

  // The definitions that the sketch's block instances place, each once, in the order of the
  // instances; with `nested`, those that they place in turn follow each, depth first.
  std::vector<ZmoRef<QoxSketchRigidSetDef>> GetSketchBlockDefs(bool nested) const;

  // Of all geometry, in sketch coordinates, with z = 0.
  BBox BoundingBox2D() const;

  void MakeDefaultBrowserLabel() override { MakeNumberedLabel(L"Sketch"); }
  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 protected:
  QoxPlanarSketch() = default;

  void AddPlacement(CheckSum_CRC32& sum) const override;
  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);
  void UpdateNormal();

  ZmoRef<QoxTransform> transform_;
  ZmoRef<QoxVector3> normal_;
};

// It stands in the assembly's browser for its sketch, and destroys the sketch when it goes.
class QoxAssemblySketch : public QoxDirectedConstraint {
  ZMO_CLASS(QoxAssemblySketch, QoxDirectedConstraint);

 public:
  QoxAssemblySketch(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPlanarSketch>& sketch);

  // The node that holds the sketch; null for the sketch of a part.
  static ZmoRef<QoxAssemblySketch> Of(const ZmoRef<QoxPlanarSketch>& sketch);
  const ZmoRef<QoxPlanarSketch>& GetSketch() const { return sketch_; }

  void MakeDefaultBrowserLabel() override { MakeNumberedLabel(L"Sketch"); }
  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  void BeforeDestroy() override;

 private:
  QoxAssemblySketch() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxPlanarSketch> sketch_;
};
