// The choices of a taper, and its second angle while it has none. The numbers are stored.
#pragma once

#include "platform/model/parameters/real.h"
#include "platform/model/states/enum.h"

enum class QoxTaperType : int32_t {
  kFixedEdges = 0,
  kFixedPlane = 1,  // or planar faces
  kShadow = 2,
  kPartingLine = 3,
};

class QoxTaperTypeEnum : public QoxEnumOf<QoxTaperType> {
  ZMO_CLASS(QoxTaperTypeEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

// Anything else is neither: the plane is then the one across the pull through the origin.
enum class QoxTaperFixedObject : int32_t { kNone = 0, kWorkPlane = 1, kPlanarFaces = 2 };

class QoxTaperFixedObjectTypeEnum : public QoxEnumOf<QoxTaperFixedObject> {
  ZMO_CLASS(QoxTaperFixedObjectTypeEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

enum class QoxTaperDirection : int32_t {
  kOneSide = 0,
  kBothSidesAlike = 1,
  kBothSidesApart = 2,  // the second side leans by the second angle
};

class QoxTaperDirectionEnum : public QoxEnumOf<QoxTaperDirection> {
  ZMO_CLASS(QoxTaperDirectionEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

// The second angle of a taper stored before it had one: it is there, of its class, and null, and
// reads as 0. Nobody edits it, so it gets no dimension.
class QoxTaperUnsetAngle : public QoxReal {
  ZMO_CLASS(QoxTaperUnsetAngle, QoxReal);

 public:
  explicit QoxTaperUnsetAngle(const ZmoRef<QoxFragment>& fragment) : QoxReal(fragment, 0.0) {
    SetInternalParameter(true);
  }

  bool IsNull() const override { return true; }

 private:
  QoxTaperUnsetAngle() = default;
};
