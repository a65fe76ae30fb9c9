// A work point, or a point of a 3-D sketch.
#pragma once

#include "platform/model/core/attribute.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/geometry/use_lists.h"

class QoxCurve3;

class QoxPoint3 : public QoxGeometry3, public QoxCurveUseList<QoxCurve3> {
  ZMO_CLASS(QoxPoint3, QoxGeometry3);

 public:
  explicit QoxPoint3(const ZmoRef<QoxFragment>& fragment, const ZuGePoint3d& point = {})
      : QoxGeometry3(fragment), point_(point) {}

  const ZuGePoint3d& GetPoint() const { return point_; }
  void SetPoint(const ZuGePoint3d& point) { Edit(point_, point); }

  // The corner that a bend rounds off.
  bool IsBendCorner() const { return IsGeomFlagOn(QoxGeomFlag::kBendCorner); }
  void MarkAsBendCorner(bool is_corner);

  void TransformBy(const ZuGeMatrix3d& matrix) override { Transform(point_, matrix); }
  void MakeDefaultBrowserLabel() override { MakeNumberedLabel(L"Work Point"); }
  void Accept(QoxSketchVisitor& visitor) override;
  void AddToCheckSum(CheckSum_CRC32& sum) const override;
  void Disconnect() override;

 private:
  QoxPoint3() = default;
  void Fields(ZmoFields& f);

  ZuGePoint3d point_;
};

// On a point where a bend meets a line: the corner that the line had before it was bent.
class QoxBendCornerAttr : public QoxAttribute {
  ZMO_CLASS(QoxBendCornerAttr, QoxAttribute);

 public:
  QoxBendCornerAttr(const ZmoRef<QoxPoint3>& owner, const ZmoRef<QoxPoint3>& corner)
      : QoxAttribute(owner), corner_(corner) {}

  const ZmoRef<QoxPoint3>& GetCornerPoint() const { return corner_; }
  void SetCornerPoint(const ZmoRef<QoxPoint3>& corner) { corner_ = corner; }

 private:
  QoxBendCornerAttr() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxPoint3> corner_;
};
