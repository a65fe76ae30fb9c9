// The Kuplets folder of a derived component: its node, its source key and its key builder, which
// holds one key builder for each derived Kuplet.
//
// The folder derives what the Kuplets stand on (bodies, sketches, work features, parameters) as
// dependencies, computes the Kuplets after everything else, and keeps the target Kuplets in the
// order of their sources.
#pragma once

#include "module/derive/kuplets/kuplet_key_builder.h"
#include "module/derive/tree/folder/folder_key_builder.h"
#include "module/derive/tree/folder/folder_node.h"
#include "module/derive/tree/folder/folder_src_key.h"

class QoxComponent;
class QoxDerivedCompKeyBuilder;
class TvxDerivedCompSrcKey;

class QoxDerivedKupletFolderKeyBuilder : public QoxDerivedFolderKeyBuilder {
  ZMO_CLASS(QoxDerivedKupletFolderKeyBuilder, QoxDerivedFolderKeyBuilder);

 public:
  explicit QoxDerivedKupletFolderKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedFolderKeyBuilder(ent, FolderType::kKuplets) {}

  // Every Kuplet waits for the objects it stands on, and for the features that name their faces.
  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  // Puts the child's target Kuplet where its source stands among the derived ones.
  bool OnNotifPostCompute(const ObjKey& object, QoxComputeContext* context) override;

  // Deletes the lightweight target Kuplets, which no deleted-node list holds.
  void DeleteLWKuplets();
  void OnCopierDeleted() override { DeleteLWKuplets(); }
  // The first child whose effective source id is `id`.
  ZmoRef<QoxKupletKeyBuilder> FindObjKey(const QoxInterfaceId& id) const;
  // Source or target ids of the children in order, without nil ones.
  void GetKupletIds(QoxInterfaceIds& ids, bool of_sources) const;

 protected:
  bool AddDependentObjs(const QoxInterfaceId& id, const SvxQueryCompInterface& query,
                        const TvxDerivedCompSrcKey& component, QoxNodeSet& nodes);

 private:
  QoxDerivedKupletFolderKeyBuilder() = default;

  bool AddDependency(const ZmoRef<QoxNode>& object, const TvxDerivedCompSrcKey& component,
                     QoxNodeSet& nodes);
  bool AddDriver(const ZmoRef<QoxNode>& driver, const ZmoRef<QoxDerivedCompKeyBuilder>& occurrence,
                 const TvxDerivedCompSrcKey& occurrence_key, QoxNodeSet& nodes);
};

class TvxDerivedKupletFolderSrcKey : public TvxDerivedFolderSrcKey {
 public:
  TvxDerivedKupletFolderSrcKey() : TvxDerivedFolderSrcKey(FolderType::kKuplets) {}

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class TvxDerKupletFolderMultiNode : public TvxDerFolderMultiNode {
 protected:
  // The members of a composite Kuplet are shown in it, not beside it.
  bool OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) override;
};

// The nodes of the component's Kuplets that a derive may take: all but the kept ones.
void CollectComponentKuplets(const ZmoRef<QoxComponent>& component, QoxNodes& nodes);
