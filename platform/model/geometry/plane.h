// A work plane.
#pragma once

#include "platform/geometry/plane.h"
#include "platform/model/geometry/geometry3.h"

class QoxPlane : public QoxGeometry3 {
  ZMO_CLASS(QoxPlane, QoxGeometry3);

 public:
  explicit QoxPlane(const ZmoRef<QoxFragment>& fragment, const ZuGePlane& plane = {})
      : QoxGeometry3(fragment), plane_(plane) {}

  // A work plane that could not be placed has no axes, and is a null state.
  static ZmoRef<QoxPlane> Unresolved(const ZmoRef<QoxFragment>& fragment);

  const ZuGePlane& GetPlane() const { return plane_; }
  bool IsNull() const override { return plane_.normal().length() == 0; }
  void SetPlane(const ZuGePlane& plane) { Edit(plane_, plane); }

  void TransformBy(const ZuGeMatrix3d& matrix) override { Transform(plane_, matrix); }
  void MakeDefaultBrowserLabel() override { MakeNumberedLabel(L"Work Plane"); }
  void Accept(QoxSketchVisitor& visitor) override;
  void AddToCheckSum(CheckSum_CRC32& sum) const override;

 private:
  QoxPlane() = default;
  void Fields(ZmoFields& f);

  ZuGePlane plane_;
};
