// The emboss that follows the surface of the body, and what the other two builders share with it.
//
// The faces that the profiles fall on are thickened into a skin, and the tool is what prisms of the
// profiles cut out of that.
#pragma once

#include "platform/model/core/constraint.h"

#include <vector>

#include "platform/geometry/plane.h"
#include "platform/kernel/body.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/naming/tag_managers.h"

struct EmbossSettings {
  ObxPartition partition;
  FqxFeatureIdentifier feature;
  FqxTagOptions tags;      // for the faces of the emboss's own scheme, with the names it was handed
  ZuGeVector3d direction;  // of unit length
  double depth = 0;
  double taper = 0;
  bool adds_material = true;
  bool both_sides = false;
  uint32_t birthday = kQoxCurrentBirthday;  // of the feature
};

namespace QoxEmbossError {
inline constexpr const char* kSource = "Main/EmbossToolBodyBuilder";
}  // namespace QoxEmbossError

class QoxEmbossOffsetToolBodyBuilder : public QoxToolBodyBuilder {
 public:
  explicit QoxEmbossOffsetToolBodyBuilder(EmbossSettings settings)
      : settings_(std::move(settings)) {}

  // After anything but plain success, `tool` is only fit to be deleted.
  virtual WyxResult BuildEmbossToolBody(const QoxWireSet& wires, const ObxBODY& blank,
                                        ObxBODY& tool);
  // Of the emboss that was built.
  virtual std::vector<QoxFeatureDimInfo> GetDimInfos(const ZmoRef<QoxReal>& depth,
                                                     const ZmoRef<QoxReal>& taper) const;

  WyxResult BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) override;

 protected:
  using Profiles = std::vector<ScopedBody>;

  WyxResult CopyProfile(const ZmoRef<QoxState>& wire, ObxBODY& copy) const;
  // Fails unless there are some, and none crosses itself.
  WyxResult CopyProfiles(const QoxWireSet& wires, Profiles& copies) const;
  // Sets the extrude distance, and checks that the profiles lie within the blank's outline.
  WyxResult MeasureBlank(const ZuGePlane& plane, const Profiles& profiles, const ObxBODY& blank);
  // By the depth: outward when the emboss adds material, and otherwise inward.
  WyxResult Thicken(const ObxBODY& sheet, uint32_t loop_id = 0) const;

  // Puts the dimension on an edge of the tool's first face that is no rim, and answers that face.
  ObxFACE AnchorOn(const ObxBODY& tool);
  ZuGeMatrix3d DimensionPlane() const;
  std::vector<QoxFeatureDimInfo> DepthDimension(const ZuGeVector3d& direction,
                                                const ZmoRef<QoxReal>& depth) const;

  EmbossSettings settings_;
  double extrude_distance_ = 0;
  ZuGePoint3d anchor_;
  ZuGeVector3d axis_;  // the normal of the dimension's plane
};
