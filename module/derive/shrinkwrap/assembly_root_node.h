// The root of a derived assembly's definition tree. It has two branches that both mirror the
// occurrences of the source: one for their bodies, one for all other objects. They merge when the
// derive is synchronized. Its two sides say which occurrences a shrinkwrap leaves out, for their
// size, because they are hidden or by hand, and how that is undone (exclusions.cpp); and which
// features it keeps (features.h).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "module/derive/documents/assembly/da_root_node.h"
#include "module/derive/shrinkwrap/features.h"
#include "platform/model/assembly/passive_occ_path.h"

class HlxDerivedSrcKey;
class QoxDARearchPacket;
class QoxDerivedCompKeyBuilder;
class TvxBodyOccMultiNode;
class TvxBodyOccSrcKey;
class TvxRootDANode;

using TvxSrcKeysByPath = std::map<QoxPassiveOccPath, HlxDerivedSrcKey*>;
// True for an occurrence that is included by hand, false for one that is excluded.
using TvxManualChoices = std::map<QoxPassiveOccPath, bool>;

class TvxShrinkwrapExclusions {
 public:
  // The keys below the top of the body branch, parents first.
  std::vector<TvxBodyOccSrcKey*> GetOccurrenceKeys() const;

  // A part whose box has a shorter diagonal is small.
  double GetVisSmallPartSize() const;
  // Excludes the small parts that are joined or boxed, and records all small ones.
  void RemovePartBySize();
  enum Recording { kForget, kRecord };
  void RemovePartsBySize(Recording record);
  const TvxSrcKeysByPath& GetSrcKeyCacheForRemovePartBySize() const { return small_parts_; }
  void ReconstructSrcKeyCacheForRemovePartBySize();
  void ClearRemovePartBySizeInstanceMap() { small_parts_.clear(); }
  // Adds the entry, or removes the one that the path has.
  void UpdateRemovePartBySizeInstMap(const QoxPassiveOccPath& path, HlxDerivedSrcKey* key);

  void ApplyManuallyIncExc(TvxManualChoices choices);
  const TvxManualChoices& GetManaullyIncExcOccPathMap() const { return manual_choices_; }
  void ClearManuallyIncExcInstanceMap() { manual_choices_.clear(); }
  // Adds the entry, or removes the one that the path has.
  void UpdateManuallyIncExcInstMap(const QoxPassiveOccPath& path, bool include);

  // Each brings back what was excluded, unless the user keeps it so: for any reason, those of the
  // map for their size, and as hidden.
  void RollBackToOriginalState();
  void RollBackToOriginalState(const TvxSrcKeysByPath& small_parts);
  void RollBackToOriginalStateForVisibility();
  // Returns the small parts and those chosen by hand to what the design view made of them.
  void RestoreDVOriginalVisibility();

 protected:
  explicit TvxShrinkwrapExclusions(TvxRootDANode& root) : root_(root) {}

  // What is not recorded cannot be undone later, so it starts afresh.
  void ApplyRemovePartBySize(Recording record);

 private:
  TvxRootDANode& root_;
  TvxSrcKeysByPath small_parts_;
  TvxManualChoices manual_choices_;
};

namespace TvxShrinkwrapUtil {

// Both hold for an assembly when they hold for all its occurrences.
bool IsSmallerThanSizeThreshold(const TvxBodyOccMultiNode* node, const TvxRootDANode* root);
bool IsValidateToExclude(const TvxBodyOccMultiNode* node, const TvxRootDANode* root);

bool IsKeepState(const HlxDerivedSrcKey* key);
int GetKeepStateCount(const TvxSrcKeysByPath& keys);
// Brings back those that a shrinkwrap excluded, kept or not.
void ResetSrcKeyOccPathMap(const TvxSrcKeysByPath& keys);
// Drops the features that are preserved in those occurrences.
void UnhighlightExcludedPreserveFeatures(TvxRootDANode* root, const TvxSrcKeysByPath& keys);

}  // namespace TvxShrinkwrapUtil

class TvxRootDANode : public TvxRootDABaseNode,
                      public TvxShrinkwrapExclusions,
                      public TvxShrinkwrapFeatures {
 public:
  TvxRootDANode();

  // The top of the body branch.
  TvxBodyOccMultiNode* GetPrimaryFolder() const;
  TvxBodyOccSrcKey* GetPrimaryBodyKey() const;
  // The node of an occurrence in the body branch.
  TvxBodyOccMultiNode* FindBodyNode(const QoxPassiveOccPath& path) const;

  bool ApplyShrinkwrap(Check check) override;
  void ApplyExportOptions() override;
  void SetPreserveFaces(const std::vector<ZmoRef<QoxMatchedFace>>& faces) override {
    TvxShrinkwrapFeatures::SetPreserveFaces(faces);
  }
  // Stores in the copier the faces that the tree preserves, one for each occurrence.
  void StorePreservedFaces();
  void PassPendingBodies(const ZmoRef<QoxMultiDerivedEnt>& root_ent) const override;

  // One that the source does not have is refused.
  bool SetPR(const std::wstring& name, Apply apply = kApply);
  // Setting it builds the tree anew, with the stored choices if there are any. One that the source
  // does not have leaves the tree as it was.
  virtual bool SetLOD(const std::wstring& name);

  // Afterwards the tree may derive objects that are not shared.
  bool ApplyDV(const std::wstring& name, bool all_objects) override;
  DerivedState OnNotifStateChange(const HlxBaseDerivedNode* node, DerivedState requested,
                                  DerivedState previous) override;
  bool OnPostInitialize() override;
  bool PreSynchronize() override;
  using TvxRootDerCompNode::Synchronize;
  bool Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) override;

  // Turns a derive that an earlier release stored, before there were definition trees, into
  // today's: builds the tree that its packet describes, lets the copier synchronize from it and
  // binds the new key builders to the features, bodies and folders that the document holds, so
  // that nothing is made anew. False when that fails; what it changed stays. A root made for this
  // call alone.
  virtual bool MigrateFrom(ZmoRef<QoxDerivedAssemblyCopier> copier, QoxDARearchPacket* packet);

 protected:
  enum WithView { kPositionsOnly, kWithDesignView };

  bool OnInitializeStates() override;
  bool OnCanDeriveNonSharedNodeStateChange(const HlxBaseDerivedNode* leaf) const override;
  virtual bool OnPreApplyDV(const std::wstring& /*name*/, bool /*all_objects*/) { return true; }
  virtual bool OnPostApplyDV() { return true; }

  bool BuildStructure() override;
  bool ApplyPR(WithView with);
  void ApplyDVBodyNodeStatus();
  bool ApplyDVNonBodyNodesStatus();

 private:
  bool MergePrimaryTrees();
  void DropPendingBodies();

  // The steps of MigrateFrom.
  bool TakeSourceName(const QoxDerivedAssemblyCopier& copier);
  void TakeTransformOf(QoxDerivedAssemblyCopier& copier);
  void TakeOldOptions(const QoxDerivedAssembly& assembly, const QoxDARearchPacket& packet);
  // Counts the recorded occurrences that the source no longer has.
  bool BuildFromOldRecords(QoxDerivedAssemblyCopier& copier, const QoxDARearchPacket& packet,
                           size_t& missing);
  bool BindOldNodes(const ZmoRef<QoxDerivedAssemblyCopier>& copier,
                    const ZmoRef<QoxDerivedAssembly>& assembly, QoxDARearchPacket& packet,
                    const ZmoRef<QoxDerivedCompKeyBuilder>& primary);
};
