// A work vector: a direction in model space, with no position. An edge, a face's normal, a work
// plane's normal or a work axis gives it.
#pragma once

#include "platform/geometry/vector3d.h"
#include "platform/model/geometry/geometry3.h"

class QoxDirection3 : public QoxGeometry3 {
  ZMO_CLASS(QoxDirection3, QoxGeometry3);

 public:
  explicit QoxDirection3(const ZmoRef<QoxFragment>& fragment, const ZuGeVector3d& direction = {})
      : QoxGeometry3(fragment), direction_(direction) {}

  // Of unit length, or of none while it could not be placed.
  const ZuGeVector3d& GetDirection() const { return direction_; }
  bool IsNull() const override { return direction_.length() == 0; }
  void SetDirection(const ZuGeVector3d& direction) { Edit(direction_, direction.normal()); }

  void TransformBy(const ZuGeMatrix3d& matrix) override;
  void MakeDefaultBrowserLabel() override { MakeNumberedLabel(L"Work Vector"); }
  void Accept(QoxSketchVisitor& /*visitor*/) override {}
  void AddToCheckSum(CheckSum_CRC32& sum) const override;

 private:
  QoxDirection3() = default;
  void Fields(ZmoFields& f);

  ZuGeVector3d direction_;
};
