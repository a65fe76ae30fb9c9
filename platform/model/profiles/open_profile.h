// Curves of a planar sketch that are given a thickness, as for a rib.
#pragma once

#include <vector>

#include "platform/model/core/attribute.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/profile.h"

// Where the thickness goes. In the sketch's plane, left of a curve is as seen against the normal;
// across the plane, left is the side of the normal. The numbers are stored.
enum class QoxWallSide : int32_t { kLeft = 0, kRight = 1, kBoth = 2 };

// A wire with a thickness, and so the closed outline of a wall.
class QoxThickWire : public QoxState {
  ZMO_CLASS(QoxThickWire, QoxState);

 public:
  QoxThickWire(const ZmoRef<QoxWire>& wire, const ZmoRef<QoxReal>& thickness, QoxWallSide side);

  const ZmoRef<QoxWire>& GetWire() const { return wire_; }
  const ZmoRef<QoxReal>& GetThickness() const { return thickness_; }
  QoxWallSide GetSide() const { return side_; }

  bool IsNull() const override { return !wire_ || !thickness_ || wire_.Peek()->IsNull(); }
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxThickWire() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxWire> wire_;
  ZmoRef<QoxReal> thickness_;
  QoxWallSide side_ = QoxWallSide::kBoth;
};

class QoxOpenProfile : public QoxSketch2dGeomTraverser {
  ZMO_CLASS(QoxOpenProfile, QoxSketch2dGeomTraverser);

 public:
  QoxOpenProfile(const ZmoRef<QoxPlanarSketch>& sketch, const std::vector<QoxLoop>& loops,
                 const ZmoRef<QoxReal>& thickness, QoxWallSide side = QoxWallSide::kBoth);

  // The curves themselves.
  const ZmoRef<QoxWireSet>& GetOpenWireSet() const { return GetWireSet(); }
  // Its members are a QoxThickWire for each of those.
  const ZmoRef<QoxWireSet>& GetClosedWireSet() const { return closed_; }

 private:
  QoxOpenProfile() = default;
  void Fields(ZmoFields& f);
  void BeforeDestroy() override;

  ZmoRef<QoxWireSet> closed_;
};

// The numbers are stored.
enum class QoxImprintDirection : int32_t { kLeft = 0, kRight = 1, kNone = 2 };

// On a feature that gives the curves of its open profile a thickness and a side of its own.
class QoxImprintAttribute : public QoxAttribute {
  ZMO_CLASS(QoxImprintAttribute, QoxAttribute);

 public:
  QoxImprintAttribute(const ZmoRef<QoxObject>& owner, QoxImprintDirection direction, bool two_way)
      : QoxAttribute(owner), direction_(direction), two_way_(two_way) {}

  // With kNone, the profile decides after all.
  QoxImprintDirection GetDirection() const { return direction_; }
  // Half to each side, whatever the direction.
  bool IsTwoWay() const { return two_way_; }

 private:
  QoxImprintAttribute() = default;
  void Fields(ZmoFields& f);

  QoxImprintDirection direction_ = QoxImprintDirection::kNone;
  bool two_way_ = false;
};
