// A derived Kuplet: the source key that names one Kuplet of the source, and the key builder that
// makes the target Kuplet, keeps it up to date, renames it, breaks its link and deletes it.
//
// Both sides are reached only through the documents' Kuplet services. Every change of the source
// (a new version of its definition) makes the target again from scratch: delete, then copy anew.
#pragma once

#include <cstdint>

#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "platform/model/interfaces/comp_interface.h"

class QoxKupletKeyBuilder;
class QoxReal;
class SvxManageCompInterface;
class SvxQueryCompInterface;

class TvxKupletSrcKey : public TvxDerivedObjSrcKey {
 public:
  explicit TvxKupletSrcKey(uint32_t node_id = 0) : TvxDerivedObjSrcKey(node_id) {}
  // For a Kuplet that is known by its id alone.
  explicit TvxKupletSrcKey(const QoxInterfaceId& id) : id_(id) {}

  const QoxInterfaceId& GetInterfaceId() const { return id_; }
  // The stored id, or else that of the source node.
  QoxInterfaceId GetEffectiveId() const;

  bool IsEqualTo(const HlxDerivedSrcKey* other) const override;
  bool CompareKey(const HlxDerivedSrcKey* other) const override;
  bool HasObj(const ZmoRef<>& object, DerivedSide side) const override;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  QoxInterfaceId id_;
};

class QoxKupletKeyBuilder : public QoxDerivedObjKeyBuilder {
  ZMO_CLASS(QoxKupletKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  explicit QoxKupletKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedObjKeyBuilder(ent) {}

  const QoxInterfaceId& GetSrcId() const { return id_src_; }
  const QoxInterfaceId& GetTrgId() const { return id_trg_; }
  void SetTrgId(const QoxInterfaceId& id) { id_trg_ = id; }
  uint32_t GetCachedSrcVersion() const { return cached_src_version_; }
  // Takes over the Kuplet that an earlier release derived, known by its id and by the version of
  // the source that it was copied at (0 where that release kept none). It keeps its node, and the
  // next update copies it again only when the source, or the Kuplet itself, changed since. False
  // when the target has no Kuplet of that id; the next update makes one.
  bool TakeOldTarget(const QoxInterfaceId& id, uint32_t copied_at);
  // `idSrc`, or else the id of the source node.
  QoxInterfaceId GetEffectiveSrcId() const;

  // The services of the source component and of the target document; null when absent.
  SvxQueryCompInterface* SrcQuery() const;
  SvxQueryCompInterface* TrgQuery() const;
  SvxManageCompInterface* TrgManage() const;
  ZmoRef<QoxCompInterfaceDefinition> GetSrcKuplet() const;
  ZmoRef<QoxCompInterfaceDefinition> GetTrgKuplet() const;

  bool IsEqualTo(const HlxDerivedSrcKey* key) const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;
  // The target Kuplet is no state that others compute from.
  void GetDependents(QoxDependencies& /*dependents*/) const override {}
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* /*root*/) const override {
    return DestroyVerdict::kDestroy;
  }
  bool OnDestroy() override;
  bool OnMakeIndependent(bool force) override;
  ZmoRef<QoxNode> GetSrcNode() const override;
  bool HasTargetObj() const override { return !id_trg_.IsNil(); }
  bool HasObj(const ZmoRef<>& object, DerivedSide side) const override;

  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  // The Kuplet services place the target Kuplet themselves.
  bool OnGetNewBrowserParent(const ZmoRef<QoxNode>& /*node*/, ZmoRef<QoxNode>& parent,
                             QoxBrowserUtil::EInsertionLocationType& /*location*/) override {
    parent = nullptr;
    return false;
  }
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool built) override;
  void OnLogPatientForMissingShared() override;

 private:
  QoxKupletKeyBuilder() = default;
  void Fields(ZmoFields& f);

  // Whether a driving occurrence that is not joined makes the Kuplet change.
  bool IsDriverLeftOut() const;

  QoxInterfaceId id_src_;
  QoxInterfaceId id_trg_;
  uint32_t cached_src_version_ = 0;
};

// Makes the target Kuplet of one source Kuplet and gives its id; false when it could not be made.
// A Kuplet whose geometry the derive does not hold is made from the source's own data.
bool CopyKuplet(QoxKupletKeyBuilder& key, const QoxInterfaceId& source, QoxInterfaceId& target);
bool CopyAtomicKuplet(QoxKupletKeyBuilder& key, const QoxInterfaceId& source,
                      QoxInterfaceId& target);
bool CopyCompositeKuplet(QoxKupletKeyBuilder& key, const QoxInterfaceId& source,
                         QoxInterfaceId& target);
// The target parameter of a source value: the derived one when the derive holds it, else a new
// parameter of the same value, an angle for an angle Kuplet and a distance for any other.
ZmoRef<QoxReal> MapKupletValueParameter(QoxKupletKeyBuilder& key, const ZmoRef<QoxReal>& source,
                                        QoxInterfaceKind kind);
