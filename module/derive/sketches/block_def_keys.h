// Block definitions in a derive: the folder that holds them, and the key builder that keeps each
// derived definition in line with its source. A derived definition is scaled by the derive's scale
// and never turned or mirrored; its constraints are copied, and its dimensions of length scaled.
#pragma once

#include "module/derive/sketches/sketch2d_key_builder.h"
#include "module/derive/sketches/sketch_keys.h"
#include "module/derive/tree/folder/folder_key_builder.h"
#include "module/derive/tree/folder/folder_src_key.h"

class QoxSketchRigidSetDef;
class QoxSketchBlockDefKeyBuilder;
class TvxDerivedCompSrcKey;

using QoxSketchRigidSetDefs = std::vector<ZmoRef<QoxSketchRigidSetDef>>;

// Bits of the object flag word of a derived block definition, beside those of sketches.
namespace QoxBlockDefFlag {
inline constexpr uint32_t kDerivedBlock = QoxSketchFlag::kDerived;
inline constexpr uint32_t kCopiesPointUses = QoxSketchFlag::kCopiesPointUses;
inline constexpr uint32_t kMadeByDerive = 0x800000;
// On a constraint that was copied from the source definition.
inline constexpr uint32_t kDerivedConstraint = 0x8000;
}  // namespace QoxBlockDefFlag

class QoxDerivedSketchBlockDefFolderKeyBuilder : public QoxDerivedFolderKeyBuilder {
  ZMO_CLASS(QoxDerivedSketchBlockDefFolderKeyBuilder, QoxDerivedFolderKeyBuilder);

 public:
  explicit QoxDerivedSketchBlockDefFolderKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedFolderKeyBuilder(ent, FolderType::kBlocks) {}

  // In the order in which the folder's entity keeps them.
  void GetAllSbDefs(std::vector<ZmoRef<QoxSketchBlockDefKeyBuilder>>& definitions) const;

  // A definition computes after those that it places; one whose source is gone comes last.
  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;

 private:
  QoxDerivedSketchBlockDefFolderKeyBuilder() = default;
};

class QoxSketchBlockDefKeyBuilder : public QoxSketch2dKeyBuilder {
  ZMO_CLASS(QoxSketchBlockDefKeyBuilder, QoxSketch2dKeyBuilder);

 public:
  // From the node id of a source constraint to its copy in the derived definition.
  using ConstraintMap = std::map<uint32_t, ZmoRef<QoxNode>>;

  explicit QoxSketchBlockDefKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxSketch2dKeyBuilder(ent) {}

  const ConstraintMap& GetConstraints() const { return constraints_; }
  // Replaces an entry that is there.
  void AddConstraint(uint32_t source_id, const ZmoRef<QoxNode>& derived) {
    constraints_[source_id] = derived;
  }
  ZmoRef<QoxSketchConstraint> FindConstraint(const ZmoRef<QoxSketchConstraint>& source) const;
  void EraseConstraint(const ZmoRef<QoxNode>& derived);

  // Whether the host may break the link of each definition of the list, and doing so. The part
  // is updated once, after all.
  static bool CanBreakLinkDerivedSBDef(const QoxSketchRigidSetDefs& definitions);
  static WyxResult BreakLinkDerivedSBDef(const QoxSketchRigidSetDefs& definitions);

  // Derives the definition, the parameters of its dimensions and the definitions that it places,
  // where the derive does not hold them yet. False when one that should be added cannot be.
  static bool EnsureDerived(const TvxDerivedCompSrcKey& component, QoxDerivedCompKeyBuilder& owner,
                            const ZmoRef<QoxSketchRigidSetDef>& definition, QoxNodeSet& nodes);

  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  bool OnMakeIndependent(bool force) override;
  bool StandsUnderCollector() const override { return false; }
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnGetNewBrowserParent(const ZmoRef<QoxNode>& node, ZmoRef<QoxNode>& parent,
                             QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool built) override;
  DependentRole OnIsInUse(const ZmoRef<QoxNode>& node) const override;
  void OnDropDerivedGeometry(const ZmoRef<QoxGeometry>& geometry) override;

 private:
  QoxSketchBlockDefKeyBuilder() = default;
  void Fields(ZmoFields& f);
  // With the instance key builders: an older file's instances get their nested ones shown.
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);

  double DeriveScale() const;
  void CopyConstraints(const ZmoRef<QoxSketchRigidSetDef>& source,
                       const ZmoRef<QoxSketchRigidSetDef>& target);
  void ForgetStalePatternDimensions(const std::vector<ZmoRef<QoxSketchConstraint>>& sources,
                                    const std::vector<ZmoRef<QoxSketchConstraint>>& copies);
  void ScaleConstraints(double factor) const;
  // The derived parameter of a source dimension's parameter, when the derive holds one.
  ZmoRef<QoxNode> DerivedParameterOf(const ZmoRef<QoxNode>& parameter) const;
  void DropParameterOf(const ZmoRef<QoxSketchConstraint>& constraint) const;

  ConstraintMap constraints_;
};

class TvxDerivedSketchBlockDefFolderSrcKey : public TvxDerivedFolderSrcKey {
 public:
  TvxDerivedSketchBlockDefFolderSrcKey() : TvxDerivedFolderSrcKey(FolderType::kBlocks) {}

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class TvxSketchBlockDefSrcKey : public TvxSketch2dSrcKey {
 public:
  using TvxSketch2dSrcKey::TvxSketch2dSrcKey;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};
