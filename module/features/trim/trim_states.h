// The stored inputs of the trim feature that no other feature has.
#pragma once

#include <vector>

#include "platform/geometry/point3d.h"
#include "platform/geometry/vector3d.h"
#include "platform/model/core/attribute.h"
#include "platform/model/states/enum.h"
#include "platform/naming/name.h"

// What trims the surface. The numbers are stored.
enum class QoxTrimToolKind : int32_t {
  kNone = 0,
  kSurfaces = 1,
  kSketch = 2,
  kWorkPlane = 3,
  kFace = 4,
};

class QoxTrimToolEnum : public QoxEnumOf<QoxTrimToolKind> {
  ZMO_CLASS(QoxTrimToolEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

// The regions of the trimmed surface that stay. Each is chosen by a point that lies on it, and
// may also be held to the face of that name, so that it stays the same region when the surface
// moves a little.
class QoxFaceRegionSelectionData : public QoxState {
  ZMO_CLASS(QoxFaceRegionSelectionData, QoxState);

 public:
  struct Region {
    ZuGePoint3d witness;
    FqxName face;  // null when any face will do

    void Fields(ZmoFields& f);
    bool operator==(const Region&) const = default;
  };

  explicit QoxFaceRegionSelectionData(const ZmoRef<QoxFragment>& fragment,
                                      std::vector<Region> regions = {})
      : QoxState(fragment), regions_(std::move(regions)) {}

  const std::vector<Region>& GetRegions() const { return regions_; }
  void SetRegions(const std::vector<Region>& regions) { Edit(regions_, regions); }

 private:
  QoxFaceRegionSelectionData() = default;
  void Fields(ZmoFields& f);

  std::vector<Region> regions_;
};

// On a trim by a sketch: which way its tool faced, seen from the first curve of the profile, so
// that the tool keeps its side while the profile is edited.
class QoxFaceNormalDirectionAttribute : public QoxAttribute {
  ZMO_CLASS(QoxFaceNormalDirectionAttribute, QoxAttribute);

 public:
  explicit QoxFaceNormalDirectionAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  void SetFaceNormalDirectionData(uint32_t profile, const ZuGePoint3d& point,
                                  const ZuGeVector3d& direction);
  uint32_t GetProfileIndex() const { return profile_; }
  const ZuGePoint3d& GetPoint() const { return point_; }
  const ZuGeVector3d& GetDirection() const { return direction_; }

 private:
  QoxFaceNormalDirectionAttribute() = default;
  void Fields(ZmoFields& f);

  uint32_t profile_ = 0;
  ZuGePoint3d point_;
  ZuGeVector3d direction_;
};
