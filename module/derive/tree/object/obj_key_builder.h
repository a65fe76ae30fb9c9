// The stored link from one source object to the node that a derive made of it.
//
// A compute runs OnPreComputeNode; OnBuildNode and AddToBrowser when there is no target yet;
// OnUpdateNode, OnUpdateBrowser and OnPostCompute. A false answer of the first skips the object, a
// false answer of any other fails it.
#pragma once

#include <cstdint>

#include "module/derive/tree/object/in_use.h"
#include "platform/derive/mirror_plane.h"
#include "platform/geometry/matrix3d.h"

class QoxDerivedCompKeyBuilder;

// What the derive does to its whole source.
struct QoxDerTransform {
  ZuGeMatrix3d matrix;
  DerivedMirrorPlane mirror_plane = DerivedMirrorPlane::kNone;
  bool is_explicit = true;
};

class QoxDerivedObjKeyBuilder : public QoxDerivedKeyBuilder {
  ZMO_CLASS(QoxDerivedObjKeyBuilder, QoxDerivedKeyBuilder);

 public:
  using InUseEnum = ::InUseEnum;

  explicit QoxDerivedObjKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedKeyBuilder(ent) {}

  uint32_t GetSrcNodeId() const { return source_id_; }
  void SetSrcNodeId(uint32_t id);
  void SetSrcNode(const ZmoRef<QoxNode>& node);
  virtual ZmoRef<QoxNode> GetSrcNode() const;
  // That of the source node; 0 without one.
  virtual uint32_t GetChronoId() const;

  ZmoRef<QoxNode> GetTrgNode() const final { return target_; }
  // Tells the copier of a new target, or that the present one was edited.
  void SetTrgNode(const ZmoRef<QoxNode>& node);
  virtual bool HasTargetObj() const { return !target_.IsNull(); }
  virtual bool HasObj(const ZmoRef<>& object, DerivedSide side) const;

  // The target and the source node; for a piece of the one, as of a sketch, the piece of the other.
  virtual ZmoRef<QoxNode> TargetFor(const ZmoRef<>& /*source*/) const { return target_; }
  virtual ZmoRef<QoxNode> SourceFor(const ZmoRef<>& /*derived*/) const { return GetSrcNode(); }

  // The object is derived only because another derived object needs it.
  bool IsDerivedByDep() const { return derived_by_dependency_; }
  void SetDerivedByDep(bool is) { derived_by_dependency_ = is; }
  // The link of this object alone is suppressed: it is not computed.
  bool IsSuppressed() const;

  ZmoRef<QoxDerivedCompKeyBuilder> GetParentCompSrcKey() const;
  QoxPassiveOccPath GetSrcPath() const;
  QoxOccurrencePtr GetSrcOcc() const;
  // The component that holds the source object.
  ZmoRef<QoxComponent> GetSrcOccComp() const;
  // Where that component stands in the source root. The derive's transform comes after it.
  virtual ZuGeMatrix3d GetTransform() const;
  QoxDerTransform GetDerTransform() const;

  // Adds to `users` the other derived objects that use this one.
  virtual InUseEnum IsInUse(QoxDerivedObjKeys& users) const;
  bool IsUsedAtAll() const;

  virtual bool IsBrowserVisible() const { return true; }
  // False for blocks and their instances, which have places of their own in the browser.
  virtual bool StandsUnderCollector() const { return true; }
  // Whether a target that is made again gets the node id of the earlier one.
  virtual bool UseDeterministicNodeId() const { return true; }
  virtual void OnNodeIdChanged(uint32_t /*old_id*/, const ZmoRef<QoxNode>& /*target*/) {}
  // Ends the target document's interest in the source object.
  virtual void UnbindSharedState();

  bool IsEqualTo(const HlxDerivedSrcKey* key) const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;
  HlxMatchId GetMatchId() const override { return source_id_; }
  std::wstring GetDisplayName() const override;
  void GetDependents(QoxDependencies& dependents) const override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  bool OnSyncCheckDestroy(const HlxDerivedSrcKey* key, bool unwanted) const override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;
  bool HasLostSource() const override;
  bool OnDestroy() override;
  void OnDeleteTargetNodes() override;
  bool CanMakeIndependent() const override;
  bool OnMakeIndependent(bool force) override;
  WyxResult OnSetSick() override;
  void OnDischargePatient() override;

  std::wstring Dump_Name() const override;
  void Dump_Children(ZmoDumpChildren& children) const override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  QoxDerivedObjKeyBuilder() = default;

  // Finds the source node and the fragment to build in.
  virtual bool OnPreComputeNode(ZmoRef<QoxNode>& node, ZmoRef<QoxFragment>& fragment);
  virtual bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment);
  // False keeps the target out of the browser.
  virtual bool OnGetNewBrowserParent(const ZmoRef<QoxNode>& node, ZmoRef<QoxNode>& parent,
                                     QoxBrowserUtil::EInsertionLocationType& location);
  // `built` says whether the target was made in this compute.
  virtual bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built);
  virtual bool OnUpdateBrowser(bool built);
  virtual bool OnPostCompute(bool built, QoxComputeContext* context);
  bool AddToBrowser(const ZmoRef<QoxNode>& node);

  // A new object, or one of an edited derive, makes its source shared. In an update that the source
  // drives, an object whose source is not shared any more becomes a patient.
  void VerifySharedState(bool built, QoxComputeContext* context);
  virtual bool OnCanVerifySharedState(const ZmoRef<QoxNode>& source,
                                      QoxComputeContext* context) const;
  virtual void OnLogPatientForMissingShared();

  virtual bool OnCanSetSick() const { return false; }
  virtual WyxResult OnDoSetSick();

  virtual DependentRole OnIsInUse(const ZmoRef<QoxNode>& node) const;
  // What `node` and the nodes that depend on it come to.
  InUseEnum CheckInUse(const ZmoRef<QoxNode>& node, QoxDerivedObjKeys& users, InUseMemo& memo,
                       QoxDerObjDependencyHelper* helper = nullptr) const;

 private:
  void Fields(ZmoFields& f);

  // Asks each folder above, the nearest first, until one answers false.
  template <typename Notice>
  bool NotifyFolders(Notice notice) const {
    for (auto key = GetKeyAbove(); key; key = key.Peek()->GetKeyAbove())
      if (dynamic_cast<const TvxObjFolderKey*>(key.Peek()) &&
          !notice(*dynamic_cast<TvxObjFolderKey*>(key.Get())))
        return false;
    return true;
  }
  bool BuildAndUpdate(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                      const ZmoRef<QoxFragment>& fragment);
  void TakeLabel(const std::wstring& label);

  uint32_t source_id_ = 0;
  ZmoRef<QoxNode> target_;
  bool derived_by_dependency_ = false;
};

// Something that a derive adds of its own accord, with no source object behind it.
class QoxDerivedCoreOnlyObjKeyBuilder : public QoxDerivedObjKeyBuilder {
  ZMO_CLASS(QoxDerivedCoreOnlyObjKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  explicit QoxDerivedCoreOnlyObjKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedObjKeyBuilder(ent) {}

  bool UseDeterministicNodeId() const override { return false; }
  bool OnMakeIndependent(bool force) override;

 protected:
  QoxDerivedCoreOnlyObjKeyBuilder() = default;

  bool OnPreComputeNode(ZmoRef<QoxNode>& node, ZmoRef<QoxFragment>& fragment) override;
};
