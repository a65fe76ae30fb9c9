// The emboss that is wrapped onto a plane, cylinder or cone: each profile is laid on the face's
// surface as a label would be, and thickened.
#pragma once

#include <optional>

#include "module/features/emboss/offset_builder.h"
#include "platform/kernel/wire_wrapper.h"

class QoxEmbossWrapToolBodyBuilder final : public QoxEmbossOffsetToolBodyBuilder {
 public:
  QoxEmbossWrapToolBodyBuilder(EmbossSettings settings, ObxFACE face)
      : QoxEmbossOffsetToolBodyBuilder(std::move(settings)), face_(std::move(face)) {}

  WyxResult BuildEmbossToolBody(const QoxWireSet& wires, const ObxBODY& blank,
                                ObxBODY& tool) override;
  std::vector<QoxFeatureDimInfo> GetDimInfos(const ZmoRef<QoxReal>& depth,
                                             const ZmoRef<QoxReal>& taper) const override;

  WyxResult BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) override;

 private:
  WyxResult Place(const ZuGeMatrix3d& sketch, const Profiles& profiles,
                  ObxFlatPlacement& placement) const;
  WyxResult ThickenPieces(ObxBODY& body, uint32_t loop_id) const;
  ZuGePoint3d PointOf(const ObxFlatPlacement& placement) const;

  ObxFACE face_;
  std::optional<ObxWireWrapper> wrapper_;
  ZuGeVector3d face_normal_;  // of the tool, at the anchor
};
