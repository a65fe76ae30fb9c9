// The emboss whose top lies in the plane of the profiles, with walls that may be tapered. It makes
// no tool: the region of the profiles and their swept sides become faces of the blank.
#pragma once

#include "module/features/emboss/offset_builder.h"

class QoxEmbossCapWithPlanesToolBodyBuilder final : public QoxEmbossOffsetToolBodyBuilder {
 public:
  using QoxEmbossOffsetToolBodyBuilder::QoxEmbossOffsetToolBodyBuilder;

  WyxResult BuildEmbossToolBody(const QoxWireSet& wires, const ObxBODY& blank,
                                ObxBODY& tool) override;
  std::vector<QoxFeatureDimInfo> GetDimInfos(const ZmoRef<QoxReal>& depth,
                                             const ZmoRef<QoxReal>& taper) const override;

  WyxResult BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) override;
  bool IsTapered() const override;

 private:
  WyxResult BuildSides(const QoxWireSet& wires, const ZuGePlane& plane, ObxBODY& sides);
  WyxResult RemoveCaps(const ObxBODY& swept, const ZuGePlane& plane) const;
};
