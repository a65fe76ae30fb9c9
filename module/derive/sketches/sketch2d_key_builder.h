// The stored link from a source sketch to the sketch that follows it in the target.
#pragma once

#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/sketches/geom_map.h"
#include "module/derive/sketches/value_updater.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "platform/model/sketches/sketch.h"

// The numbers are stored. kFlipYaxis and kInvalidSketch come only from upgraded documents.
enum class DerivedSketchType : int32_t {
  kFlipXaxis = 1,
  kFlipYaxis = 2,
  kInvalidSketch = 4,
  kNotMirrored = 8
};

// A profile is repaired when its curves go, so it does not keep them.
class QoxSBInstanceKeyBuilder;

class QoxDerSketchGeometryDependencyHelper : public QoxDerObjDependencyHelper {
 public:
  DependentRole DecideInUse(const ZmoRef<QoxNode>& node,
                            const ZmoRef<QoxDerivedObjKeyBuilder>& asker,
                            QoxDerivedObjKeys& users) override;
};

class QoxSketch2dKeyBuilder : public QoxDerivedObjKeyBuilder, public TvxSketchGeometryKeeper {
  ZMO_CLASS(QoxSketch2dKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  explicit QoxSketch2dKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedObjKeyBuilder(ent) {}

  DerivedSketchType GetDerivedSketchType() const { return type_; }
  void SetDerivedSketchType(DerivedSketchType type) { type_ = type; }
  uint32_t GetSrcCheckSum() const { return source_check_sum_; }
  // What a derive of an earlier release recorded of the source it copied.
  void TakeRecordedSource(DerivedSketchType type, uint32_t check_sum) {
    type_ = type;
    source_check_sum_ = check_sum;
  }
  // The value folded with the matrix, unless that is the identity.
  static uint32_t MakeSrcCheckSum(uint32_t value, const ZuGeMatrix3d& matrix);

  // Adds the points that a derive made for the curves among them, for want of points to copy.
  static QoxGeometries WithOwnPoints(QoxGeometries geometries);

  const QoxNodeIdMap& GetSketchGeom() const { return sketch_geom_; }
  // An entry that is there stays.
  void AddSketchGeom(uint32_t source_id, const ZmoRef<QoxNode>& derived) override {
    sketch_geom_.try_emplace(source_id, derived);
  }
  // Also has the derived node deleted.
  void RemoveSketchGeom(uint32_t source_id);
  // The key builder of the block instance of that source node id among this sketch's; null when
  // the sketch derives none. Defined with the block instances' key builders.
  ZmoRef<QoxSBInstanceKeyBuilder> FindSBInstanceKeyBuilder(uint32_t source_id) const;

  // From source geometry to derived geometry and back; null when there is none, or it is no T.
  template <class T = QoxGeometry>
  ZmoRef<T> GetDerivedEntity(const ZmoRef<QoxNode>& source) const {
    return ZmoCast<T>(FindDerived(source));
  }
  ZmoRef<QoxGeometry2> FindDerivedGeom(const ZmoRef<QoxNode>& source) const {
    return GetDerivedEntity<QoxGeometry2>(source);
  }
  template <class T = QoxGeometry>
  ZmoRef<T> GetSrcGeometry(const ZmoRef<QoxNode>& derived) const {
    return ZmoCast<T>(FindSource(derived));
  }
  // What the component derives in place of a source object; null when it cannot be seen, unless
  // `force` takes the object as it is then.
  template <class T>
  ZmoRef<T> GetSrcObjInComp(const ZmoRef<T>& object, bool force = false) const {
    return ZmoCast<T>(SeenThroughComponent(object, force));
  }

  // Something other than the sketch, its profiles and this key builder relies on the geometry.
  bool IsDerivedGeometryInUse(const ZmoRef<QoxGeometry>& geometry) const;

  ZmoRef<QoxNode> TargetFor(const ZmoRef<>& source) const override;
  ZmoRef<QoxNode> SourceFor(const ZmoRef<>& derived) const override;
  bool OnDestroy() override;
  bool OnMakeIndependent(bool force) override;
  // Derives the block definitions that the source sketch places, where the derive lacks them.
  // This and the next are defined with the block definitions' key builders.
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  // Has cloned block instances place the derived definitions, and not copies of the source's.
  void MapBlockDefinitions(ZmoCloneCommander& commander) const;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  QoxSketch2dKeyBuilder() = default;

  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnPostCompute(bool built, QoxComputeContext* context) override;
  bool OnCanVerifySharedState(const ZmoRef<QoxNode>& source,
                              QoxComputeContext* context) const override;
  DependentRole OnIsInUse(const ZmoRef<QoxNode>& node) const override;
  // For geometry that is about to go because its source has.
  virtual void OnDropDerivedGeometry(const ZmoRef<QoxGeometry>& /*geometry*/) {}

  // Brings the geometry of `target` in line with that of `source`. `transform` leads from the
  // coordinates of the one to those of the other.
  void CloneSketchGeometry(const ZmoRef<QoxPlanarSketch>& source,
                           const ZmoRef<QoxPlanarSketch>& target, const ZuGeMatrix2d& transform,
                           ArcDirection arcs);

  // In an update that the source drives, a sketch that is as it was needs no work.
  bool IsUpToDate(const QoxSketch& source) const;
  void NoteUpToDate(const QoxSketch& source) { source_check_sum_ = CheckSumOf(source); }
  void SetSrcCheckSum(uint32_t value) { source_check_sum_ = value; }
  // Turns the target into an ordinary sketch, ends the link and tells the host.
  bool ReleaseSketch(const ZmoRef<QoxSketch>& target, bool force);

 private:
  friend class QoxSketchCopy;
  friend class QoxSketch2dCopy;

  void Fields(ZmoFields& f);
  WyxResult PostClone(const QoxSketch2dKeyBuilder& source, ZmoCloneCommander& commander);

  bool UpdateDerivedSketch(const ZmoRef<QoxPlanarSketch>& source,
                           const ZmoRef<QoxPlanarSketch>& target, bool built);
  uint32_t CheckSumOf(const QoxSketch& source) const;
  bool IsFullyDerived() const;
  ZmoRef<QoxNode> FindDerived(const ZmoRef<QoxNode>& source) const;
  ZmoRef<QoxNode> FindSource(const ZmoRef<QoxNode>& derived) const;
  ZmoRef<QoxNode> SeenThroughComponent(const ZmoRef<QoxNode>& object, bool force) const;

  DerivedSketchType type_ = DerivedSketchType::kNotMirrored;
  uint32_t source_check_sum_ = QoxSketch::kNoCheckSum;
  QoxNodeIdMap sketch_geom_;
};
