// Writes the value of source sketch geometry into its derived counterpart. Ends and centres are
// geometry of their own and get their own call.
#pragma once

#include "platform/model/geometry/geometry.h"

class QoxDerivedKeyBuilder;

// Arcs change direction in the one update in which a derive starts or stops mirroring.
enum class ArcDirection { kKeep, kReverse };

class DerivedGeomValueUpdater {
 public:
  DerivedGeomValueUpdater(const ZuGeMatrix2d& transform, ArcDirection arcs,
                          const ZmoRef<QoxDerivedKeyBuilder>& key_builder)
      : transform_2d_(transform), arcs_(arcs), key_builder_(key_builder) {}
  DerivedGeomValueUpdater(const ZuGeMatrix3d& transform,
                          const ZmoRef<QoxDerivedKeyBuilder>& key_builder)
      : transform_3d_(transform), key_builder_(key_builder) {}

  // Reports the target to the copier as edited. False, changing nothing, when the kinds do not fit.
  bool Update(const ZmoRef<QoxGeometry>& source, const ZmoRef<QoxGeometry>& target) const;

 private:
  bool Update2d(const ZmoRef<QoxGeometry>& source, const ZmoRef<QoxGeometry>& target) const;

  ZuGeMatrix2d transform_2d_;
  ZuGeMatrix3d transform_3d_;
  ArcDirection arcs_ = ArcDirection::kKeep;
  ZmoRef<QoxDerivedKeyBuilder> key_builder_;
};
