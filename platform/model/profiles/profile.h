// Profiles and paths: the choice of a sketch's curves that a feature is made from.
//
//   geometry -> sketch -> profile -> wires and their set -> feature
//
// When an edit of the sketch breaks a loop, the profile, its wires and their set are comatose.
#pragma once

#include "platform/model/core/constraint.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"

class QoxSketchGeomTraverser : public QoxDirectedConstraint {
  ZMO_CLASS(QoxSketchGeomTraverser, QoxDirectedConstraint);

 public:
  const ZmoRef<QoxSketch>& GetSketch() const { return sketch_; }
  const ZmoRef<QoxWireSet>& GetWireSet() const { return wire_set_; }
  std::vector<ZmoRef<QoxWire>> GetWires() const {
    return wire_set_ ? wire_set_.Peek()->GetWires() : std::vector<ZmoRef<QoxWire>>();
  }
  std::vector<QoxLoop> GetLoops() const;

  // Puts each loop in running order again. One that has lost curves keeps the rest if they still
  // join up; a closed one becomes the sketch's loop that shares most curves with it.
  void Repair();

  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 protected:
  QoxSketchGeomTraverser() = default;
  QoxSketchGeomTraverser(const ZmoRef<QoxSketch>& sketch, const std::vector<QoxLoop>& loops);

  virtual bool NeedsClosedLoops() const { return false; }
  // Tells each wire how many others lie around it.
  void NestWires() const;
  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);
  std::optional<QoxLoop> Rechain(const QoxGeometries& curves) const;

  ZmoRef<QoxSketch> sketch_;
  ZmoRef<QoxWireSet> wire_set_;
};

class QoxSketch2dGeomTraverser : public QoxSketchGeomTraverser {
  ZMO_CLASS(QoxSketch2dGeomTraverser, QoxSketchGeomTraverser);

 public:
  QoxSketch2dGeomTraverser(const ZmoRef<QoxPlanarSketch>& sketch, const std::vector<QoxLoop>& loops)
      : QoxSketchGeomTraverser(sketch, loops) {}

  ZmoRef<QoxPlanarSketch> GetPlanarSketch() const { return ZmoCast<QoxPlanarSketch>(GetSketch()); }

 protected:
  QoxSketch2dGeomTraverser() = default;
};

// Closed loops of a planar sketch. A loop inside another is a hole in it.
class QoxProfile : public QoxSketch2dGeomTraverser {
  ZMO_CLASS(QoxProfile, QoxSketch2dGeomTraverser);

 public:
  QoxProfile(const ZmoRef<QoxPlanarSketch>& sketch, const std::vector<QoxLoop>& loops);

  // Of the material, less the holes.
  double GetArea() const;

 private:
  QoxProfile() = default;
  bool NeedsClosedLoops() const override { return true; }
};

// Curves of a planar sketch in chains, which may be open.
class QoxPath : public QoxSketch2dGeomTraverser {
  ZMO_CLASS(QoxPath, QoxSketch2dGeomTraverser);

 public:
  using QoxSketch2dGeomTraverser::QoxSketch2dGeomTraverser;

 private:
  QoxPath() = default;
};

class QoxSketch3dGeomTraverser : public QoxSketchGeomTraverser {
  ZMO_CLASS(QoxSketch3dGeomTraverser, QoxSketchGeomTraverser);

 public:
  QoxSketch3dGeomTraverser(const ZmoRef<QoxSketch3d>& sketch, const std::vector<QoxLoop>& loops)
      : QoxSketchGeomTraverser(sketch, loops) {}

  ZmoRef<QoxSketch3d> Get3dSketch() const { return ZmoCast<QoxSketch3d>(GetSketch()); }

 protected:
  QoxSketch3dGeomTraverser() = default;
};

class QoxProfile3d : public QoxSketch3dGeomTraverser {
  ZMO_CLASS(QoxProfile3d, QoxSketch3dGeomTraverser);

 public:
  using QoxSketch3dGeomTraverser::QoxSketch3dGeomTraverser;

 private:
  QoxProfile3d() = default;
  bool NeedsClosedLoops() const override { return true; }
};

class QoxPath3 : public QoxSketch3dGeomTraverser {
  ZMO_CLASS(QoxPath3, QoxSketch3dGeomTraverser);

 public:
  using QoxSketch3dGeomTraverser::QoxSketch3dGeomTraverser;

 private:
  QoxPath3() = default;
};

namespace QoxProfileUtil {

// Of all the sketch's closed loops; null when it has none.
ZmoRef<QoxProfile> NewProfile(const ZmoRef<QoxPlanarSketch>& sketch);
// Of the curves given, or else of all the sketch's that are not construction geometry. Null unless
// they make one chain, which for a profile must be closed.
ZmoRef<QoxProfile> NewProfile(const ZmoRef<QoxPlanarSketch>& sketch, const QoxGeometries& curves);
ZmoRef<QoxPath> NewPath(const ZmoRef<QoxPlanarSketch>& sketch, const QoxGeometries& curves = {});
ZmoRef<QoxProfile3d> NewProfile(const ZmoRef<QoxSketch3d>& sketch,
                                const QoxGeometries& curves = {});
ZmoRef<QoxPath3> NewPath(const ZmoRef<QoxSketch3d>& sketch, const QoxGeometries& curves = {});

// After curves of the sketch have been replaced.
void RepairProfilesAndPaths(const ZmoRef<QoxSketch>& sketch);

}  // namespace QoxProfileUtil
