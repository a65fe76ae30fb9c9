// One update of a derived sketch's geometry, as far as planar and 3-D sketches share it. Each
// source geometry is matched with its counterpart and updated in place, or cloned; free-form curves
// are made anew instead of cloned. What is left of the target's derived geometry is stale.
#pragma once

#include "module/derive/sketches/sketch2d_key_builder.h"
#include "platform/storage/clone_commander.h"

class QoxSketchCopy {
 public:
  virtual ~QoxSketchCopy() = default;

 protected:
  using Geometry = ZmoRef<QoxGeometry>;

  // A source geometry, and what its component derives in its place.
  struct Source {
    uint32_t id;
    Geometry listed;
    Geometry seen;
  };

  QoxSketchCopy(QoxSketch2dKeyBuilder& key, const ZmoRef<QoxSketch>& source,
                const ZmoRef<QoxSketch>& target, const DerivedGeomValueUpdater& updater)
      : key_(key), source_(source), target_(target), updater_(updater) {}

  virtual bool IsCopied(const Geometry& source) const = 0;
  virtual bool IsFreeform(const Geometry& source) const = 0;
  // Whether a counterpart in the target can be updated in place.
  virtual bool Fits(const Geometry& source, const Geometry& derived) const = 0;
  virtual void AddToTarget(const Geometry& clone) const = 0;
  // Null when the source has no curve.
  virtual Geometry CreateDerivedSpline(const Source& source) const = 0;

  // Gives every source its counterpart, and answers the stale geometry.
  QoxGeometries CopyGeometry();
  // Takes the geometry out of the key builder's map.
  void Forget(const Geometry& derived) const;
  QoxNodeIdMap& Counterparts() const { return key_.sketch_geom_; }
  const std::vector<Source>& Sources() const { return sources_; }
  const QoxGeometries& Clones() const { return clones_; }

  static constexpr uint32_t kOwnPointFlags = QoxGeomFlag::kFixed | QoxGeomFlag::kReference;
  static constexpr uint32_t kCounterpartFlags = kOwnPointFlags | QoxGeomFlag::kDerived;

  QoxSketch2dKeyBuilder& key_;
  const ZmoRef<QoxSketch> source_;
  const ZmoRef<QoxSketch> target_;

 private:
  void ListSources();
  void Clone(const std::vector<Source>& sources);
  void Adopt(const Source& source, const Geometry& derived) const;

  const DerivedGeomValueUpdater updater_;
  ZmoCloneCommander commander_;
  std::vector<Source> sources_;
  QoxGeometries clones_;
};
