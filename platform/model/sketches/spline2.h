// The free-form curves of a planar sketch, and the handles by which a user shapes a spline.
#pragma once

#include <optional>

#include "platform/geometry/nurb_curve.h"
#include "platform/model/sketches/arc2.h"
#include "platform/model/sketches/line2.h"

// Sets the direction of a spline at the fit point that lies on it.
class QoxHandle2 : public QoxLine2 {
  ZMO_CLASS(QoxHandle2, QoxLine2);

 public:
  QoxHandle2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
             const ZmoRef<QoxPoint2>& end);

 private:
  QoxHandle2() = default;
};

// Records the curvature that was asked of a spline at a fit point.
class QoxArcHandle2 : public QoxArc2 {
  ZMO_CLASS(QoxArcHandle2, QoxArc2);

 public:
  QoxArcHandle2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& center,
                const ZmoRef<QoxPoint2>& start, const ZmoRef<QoxPoint2>& end);

 private:
  QoxArcHandle2() = default;
};

// What splines, reference splines and offset curves share.
class QoxFreeformCurve2 : public QoxCurve2 {
  ZMO_CLASS(QoxFreeformCurve2, QoxCurve2);

 public:
  // Nothing when the curve has lost what defines it.
  virtual std::optional<ZuGeNurbCurve2d> GetNurb() const = 0;

  std::unique_ptr<ZuGeCurve2d> AllocZuGeCurve2d() const final;

 protected:
  using QoxCurve2::QoxCurve2;
  QoxFreeformCurve2() = default;
};

class QoxSpline2 : public QoxFreeformCurve2 {
  ZMO_CLASS(QoxSpline2, QoxFreeformCurve2);

 public:
  // With the curve given, and no handles.
  QoxSpline2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
             const ZmoRef<QoxPoint2>& end, ZuGeNurbCurve2d curve);
  // Through two or more points, which it follows.
  QoxSpline2(const ZmoRef<QoxFragment>& fragment, const Points& fit_points);

  std::optional<ZuGeNurbCurve2d> GetNurb() const override;
  // The spline stops following its points.
  void SetNurb(ZuGeNurbCurve2d curve);

  std::vector<ZmoRef<QoxHandle2>> GetHandles() const {
    return QoxUses::Live<QoxHandle2>({start_handle_, end_handle_});
  }
  std::vector<ZmoRef<QoxArcHandle2>> GetArcHandles() const { return QoxUses::Live(arc_handles_); }
  bool HasHandles() const { return !GetHandles().empty() || !GetArcHandles().empty(); }
  // Null handles leave the ends free.
  void SetHandles(const ZmoRef<QoxHandle2>& at_start, const ZmoRef<QoxHandle2>& at_end);
  void AddArcHandle(const ZmoRef<QoxArcHandle2>& handle) { QoxUses::AddOnce(arc_handles_, handle); }

  void TransformBy(const ZuGeMatrix2d& matrix) override { Transform(curve_, matrix); }
  void Accept(QoxSketchVisitor& visitor) override;

 private:
  QoxSpline2() = default;
  void Fields(ZmoFields& f);

  ZuGeNurbCurve2d curve_;
  Points fit_points_;
  ZmoRef<QoxHandle2> start_handle_;
  ZmoRef<QoxHandle2> end_handle_;
  std::vector<ZmoRef<QoxArcHandle2>> arc_handles_;
};

// The projection into the sketch of a free-form curve outside it.
class QoxRefSpline : public QoxFreeformCurve2 {
  ZMO_CLASS(QoxRefSpline, QoxFreeformCurve2);

 public:
  QoxRefSpline(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
               const ZmoRef<QoxPoint2>& end, std::optional<ZuGeNurbCurve2d> curve);

  std::optional<ZuGeNurbCurve2d> GetNurb() const override { return curve_; }
  void SetNurb(std::optional<ZuGeNurbCurve2d> curve) { Edit(curve_, std::move(curve)); }

  void TransformBy(const ZuGeMatrix2d& matrix) override;
  void Accept(QoxSketchVisitor& visitor) override;

 private:
  QoxRefSpline() = default;
  void Fields(ZmoFields& f);

  std::optional<ZuGeNurbCurve2d> curve_;
};

// Follows another curve of the sketch at a distance: on its left, or on its right when negative.
class QoxOffsetCurve2 : public QoxFreeformCurve2 {
  ZMO_CLASS(QoxOffsetCurve2, QoxFreeformCurve2);

 public:
  // The offset of a closed curve needs no end points.
  QoxOffsetCurve2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxCurve2>& base,
                  double distance, const ZmoRef<QoxPoint2>& start = {},
                  const ZmoRef<QoxPoint2>& end = {});

  const ZmoRef<QoxCurve2>& GetBaseCurve() const { return base_; }
  double GetDistance() const { return distance_; }
  void SetDistance(double distance) { Edit(distance_, distance); }
  // Brings its end points to where the curve now ends.
  void MoveEndPoints();

  std::optional<ZuGeNurbCurve2d> GetNurb() const override;
  // A mirror puts the curve on the other side of its base.
  void TransformBy(const ZuGeMatrix2d& matrix) override;
  void Accept(QoxSketchVisitor& visitor) override;

 private:
  QoxOffsetCurve2() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxCurve2> base_;
  double distance_ = 0;
};
