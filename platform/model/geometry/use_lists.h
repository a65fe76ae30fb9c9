// The two sides of the link between a curve and its points, for 2-D and 3-D sketches alike.
// Every operation here changes one side only; QoxUses::Connect and Disconnect change both.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/storage/fields.h"

namespace QoxUses {

template <class T>
std::vector<ZmoRef<T>> Live(std::vector<ZmoRef<T>> refs) {
  std::erase(refs, nullptr);
  return refs;
}

template <class T>
void AddOnce(std::vector<ZmoRef<T>>& refs, const ZmoRef<T>& ref) {
  if (ref && std::ranges::find(refs, ref) == refs.end()) refs.push_back(ref);
}

// Puts the point on the curve, between its ends.
template <class Curve, class Point>
void Connect(const ZmoRef<Curve>& curve, const ZmoRef<Point>& point) {
  curve->AddUse(point);
  point->AddUse(curve);
}

template <class Curve, class Point>
void Disconnect(const ZmoRef<Curve>& curve, const ZmoRef<Point>& point) {
  curve->RemoveUse(point);
  point->RemoveUse(curve);
}

}  // namespace QoxUses

// What a point knows: the curves that it lies on, and those that it is the centre of.
template <class Curve>
class QoxCurveUseList {
 public:
  using Curves = std::vector<ZmoRef<Curve>>;

  Curves GetCurveUses() const { return QoxUses::Live(curves_); }
  Curves GetCenterUses() const { return QoxUses::Live(centered_); }
  Curves GetAllCurveUses() const {
    Curves all = GetCurveUses();
    for (const auto& curve : centered_) QoxUses::AddOnce(all, curve);
    return all;
  }

  void AddUse(const ZmoRef<Curve>& curve) { QoxUses::AddOnce(curves_, curve); }
  void AddCenterUse(const ZmoRef<Curve>& curve) { QoxUses::AddOnce(centered_, curve); }
  void RemoveUse(const ZmoRef<Curve>& curve) { std::erase(curves_, curve); }
  void RemoveCenterUse(const ZmoRef<Curve>& curve) { std::erase(centered_, curve); }

 protected:
  // A clone never refers to the neighbours of its source.
  void UseFields(ZmoFields& f) {
    f(curves_, IfCloned{});
    f(centered_, IfCloned{});
  }

 private:
  Curves curves_;
  Curves centered_;
};

// What a curve knows: its ends, the points between them, and its centre if it has one.
template <class Point>
class QoxPointUseList {
 public:
  using Points = std::vector<ZmoRef<Point>>;

  // Null for a whole circle or ellipse, and for an axis.
  const ZmoRef<Point>& GetStartPoint() const { return start_; }
  const ZmoRef<Point>& GetEndPoint() const { return end_; }
  const ZmoRef<Point>& GetCenter() const { return center_; }
  Points GetMiddlePoints() const { return QoxUses::Live(middle_); }
  // The ends that it has, then the middle points.
  Points GetPointUses() const {
    Points all = QoxUses::Live(Points{start_, end_});
    for (const auto& point : middle_) QoxUses::AddOnce(all, point);
    return all;
  }
  bool IsBounded() const { return start_ && end_; }

  void ReplaceStartPoint(const ZmoRef<Point>& point) { start_ = point; }
  void ReplaceEndPoint(const ZmoRef<Point>& point) { end_ = point; }
  void SetCenter(const ZmoRef<Point>& point) { center_ = point; }
  // Of a middle point.
  void AddUse(const ZmoRef<Point>& point) { QoxUses::AddOnce(middle_, point); }
  void RemoveUse(const ZmoRef<Point>& point) { std::erase(middle_, point); }

 protected:
  void UseFields(ZmoFields& f) {
    f(start_, IfCloned{});
    f(end_, IfCloned{});
    f(center_, IfCloned{});
    f(middle_, IfCloned{});
  }

  // For the curve that holds this list: both sides of a new curve's links, and their undoing.
  template <class Curve>
  void Attach(const Curve* curve, const ZmoRef<Point>& start, const ZmoRef<Point>& end,
              const ZmoRef<Point>& center = {}) {
    start_ = start;
    end_ = end;
    center_ = center;
    for (const auto& point : GetPointUses()) point->AddUse(curve);
    if (center_) center_->AddCenterUse(curve);
  }
  template <class Curve>
  void Detach(const Curve* curve) const {
    for (const auto& point : GetPointUses()) point->RemoveUse(curve);
    if (center_) center_->RemoveCenterUse(curve);
  }

 private:
  ZmoRef<Point> start_;
  ZmoRef<Point> end_;
  ZmoRef<Point> center_;
  Points middle_;
};
