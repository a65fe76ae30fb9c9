// Sketch curves that follow one another end to end, in a planar or a 3-D sketch.
#pragma once

#include <optional>

#include "platform/model/geometry/geometry.h"

class QoxSketch;

// One curve, as a loop runs along it.
struct QoxCurveTraversal {
  // In model space, in the loop's direction; null when the curve is gone.
  std::unique_ptr<ZuGeCurve3d> AllocZuGeCurve3d() const;
  // The same in sketch coordinates; also null for a curve of a 3-D sketch.
  std::unique_ptr<ZuGeCurve2d> AllocZuGeCurve2d() const;

  void Fields(ZmoFields& f);

  ZmoRef<QoxGeometry> curve;
  bool reversed = false;
};

class QoxLoop {
 public:
  QoxLoop() = default;

  // The curves in running order, whatever order they are given in; nothing unless they make one
  // unbranched chain. A closed loop of a planar sketch runs counter-clockwise, any other loop the
  // way that the first curve given does.
  static std::optional<QoxLoop> Chain(const QoxGeometries& curves);
  // The closed loops that a planar sketch's curves make where their ends meet: each circle, and the
  // boundary of each region. Curves are not cut where they cross, and
  // construction geometry is left out.
  static std::vector<QoxLoop> FindClosed(const ZmoRef<QoxSketch>& sketch);

  const std::vector<QoxCurveTraversal>& GetTraversals() const { return traversals_; }
  // Those that are gone read null.
  QoxGeometries GetCurves() const;
  bool ContainsCurve(const ZmoRef<QoxGeometry>& curve) const;
  bool IsClosed() const { return closed_; }

  // Of a closed loop of a planar sketch; otherwise 0 and false.
  double GetArea() const;
  bool Encloses(const QoxLoop& other) const;

  void Fields(ZmoFields& f);

 private:
  QoxLoop(std::vector<QoxCurveTraversal> traversals, bool closed)
      : traversals_(std::move(traversals)), closed_(closed) {}
  void Reverse();

  std::vector<QoxCurveTraversal> traversals_;
  bool closed_ = false;
};
