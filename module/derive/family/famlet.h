// Deriving one member of a part family. The member's row, not the user, decides what the derive
// takes over, and the bodies and parameters that it takes over are the member's: before each
// compute the member's component key builder asks for the member's objects, and each child derives
// the member's object in place of the source's.
#pragma once

#include <map>
#include <memory>

#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/comp_node.h"
#include "module/derive/tree/component/comp_src_key.h"
#include "platform/model/families/family_table.h"

class QoxDerivedFamletCompKeyBuilder : public QoxDerivedCompKeyBuilder {
  ZMO_CLASS(QoxDerivedFamletCompKeyBuilder, QoxDerivedCompKeyBuilder);

 public:
  using MemberMap = std::map<ZmoRef<QoxNode>, ZmoRef<QoxNode>>;

  explicit QoxDerivedFamletCompKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedCompKeyBuilder(ent) {}

  // Gives a node of the target the id that a member keeps for its special feature.
  static void SetSpecialNodeId(const ZmoRef<QoxNode>& node);

  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  WyxResult OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  // Gives the member a flat-pattern key builder, once, when the source has a flat pattern.
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  // The member's object in place of the source's; the source's own 2-D sketch geometry is seen as
  // it is.
  bool GetSrcObj(const ZmoRef<QoxNode>& object, ZmoRef<QoxNode>& used) const override;
  // A document parameter of the member is the target's own parameter of that name, which takes
  // the member's value; it is not derived as a parameter of its own.
  bool OnNotifPreComputeNode(const ObjKey& object, ZmoRef<QoxNode>& node,
                             ZmoRef<QoxFragment>& fragment) override;
  // The target takes the source's harness and piping data, and a parameter its place in the parts
  // list.
  bool OnNotifUpdateNode(const ObjKey& object, const ZmoRef<QoxNode>& node, bool& built) override;
  bool MakesUnplacedKuplets() const override { return false; }
  // A derived work feature is shown when the member's row includes it, and hidden when the row
  // excludes it or says nothing of it. A work plane keeps the size it is drawn at.
  bool OnNotifPostCompute(const ObjKey& object, QoxComputeContext* context) override;
  // The member's objects are copies that no other document can share.
  bool OnNotifCanVerifySharedState(const ObjKey&, const ZmoRef<QoxNode>&) const override {
    return false;
  }
  void AddDetermNode(uint32_t, const ZmoRef<QoxNode>&) override {}
  void DetermineNodeId(uint32_t source_id, const ZmoRef<QoxNode>& target,
                       const ObjKey& object) override;
  bool DerivesFamilyMember() const override { return true; }
  // A member's tagging feature has the special id, which the family's own table knows it by.
  void GiveTaggingFeatureId(const ZmoRef<QoxNode>& feature) override { SetSpecialNodeId(feature); }

  const MemberMap& GetMemberObjects() const { return member_objects_; }

  // The first child, in the entity's order, whose key builder is a T; null when none is.
  template <typename T>
  ZmoRef<T> FindChildKeyBuilder() const {
    const auto ent = ZmoCast<QoxMultiDerivedEnt>(GetParent());
    if (ent)
      for (const auto& child : ent.Peek()->GetChildren())
        if (auto found = child ? ZmoCast<T>(child.Peek()->GetSrcInfo()) : nullptr) return found;
    return {};
  }

 protected:
  QoxDerivedFamletCompKeyBuilder() = default;

 private:
  void Fields(ZmoFields&) {}
  void DropMemberObjects();
  // Derives a body that the member has, whether or not the derive took it before.
  void DeriveMemberBody(const ZmoRef<QoxNode>& source, HlxRootDerivedNode*& root);
  // Whether the row says of the work feature that it is included or excluded.
  bool FindMemberWorkFeatureVisibility(const ZmoRef<QoxNode>& source, bool& visible) const;

  MemberMap member_objects_;        // transient
  MemberMap member_fp_work_geoms_;  // transient
};

class QoxFamletCopier : public QoxDerivedPartCopier {
  ZMO_CLASS(QoxFamletCopier, QoxDerivedPartCopier);

 public:
  QoxFamletCopier(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxComponentDef>& definition,
                  const ZmoRef<QoxTransform>& transform, const ZmoRef<QoxDerivedPart>& part,
                  const ZmoRef<QoxDerivedTransformConstraint>& constraint,
                  const ZmoRef<QoxDeselRowDescriptor>& row)
      : QoxDerivedPartCopier(fragment, definition, transform, part, constraint),
        row_descriptor_(row) {}

  const ZmoRef<QoxDeselRowDescriptor>& GetRowDescriptor() const { return row_descriptor_; }

 protected:
  QoxFamletCopier() = default;
  std::unique_ptr<HlxRootDerivedNode> OnGetRootNode() const override;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxDeselRowDescriptor> row_descriptor_;
};

class TvxDerivedFamletCompSrcKey : public TvxDerivedCompSrcKey {
 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

// The member's node adds a folder for the work features of the source's flat pattern, and keys
// that find them there.
class TvxDerFamletCompMultiNode : public TvxDerCompMultiNode {
 protected:
  bool OnCreateSrcKey(std::unique_ptr<TvxDerivedCompSrcKey>& key) const override;
  // Every Kuplet, those that the family keeps to itself too: the row decides.
  void OnGetDerivableKuplets(const ZmoRef<QoxComponent>& component,
                             QoxNodes& objects) const override;
  bool OnCreateSubSrcKey(const ZmoRef<QoxNode>& object,
                         std::unique_ptr<HlxDerivedSrcKey>& key) const override;
  bool OnGetDerivableEnts(QoxNodes& objects) const override;
  void OnBuildFolders(const QoxNodes* objects) override;
};

class TvxRootFamletNode : public TvxRootDPNode {
 public:
  void SetDeselTable(const ZmoRef<QoxDeselTable>& table) { table_ = table; }
  void SetDeselData(const QoxDeselRow& heading, const QoxDeselRow& data) {
    heading_ = heading;
    data_ = data;
  }
  ZmoRef<QoxDeselTable> GetDeselData(QoxDeselRow& heading, QoxDeselRow& data) const {
    heading = heading_;
    data = data_;
    return table_;
  }
  // The table and the row of its member of that name; false, changing nothing, without one.
  bool SetDeselMember(const ZmoRef<QoxDeselTable>& table, const std::wstring& name);
  // The same with the part's own table; says why when the part has no table or no such member.
  WyxResult ChooseMember(const ZmoRef<QoxPart>& family, const std::wstring& name);
  // Both rows have cells, as many in one as in the other.
  bool HasUsableRows() const { return !heading_.empty() && heading_.size() == data_.size(); }
  // A member chosen for a derive that stood for another takes the other's place in the copier.
  bool PreSynchronize() override;

  // A member's derive of the earlier architecture had an ordinary copier: a copier of a member
  // takes its place, node id, flags and body features, then gets the tree of today. The old
  // copier is gone either way; the new one is this root's.
  bool MigrateFrom(ZmoRef<QoxDerivedPartCopier> copier, QoxDPRearchPacket* packet) override;

 protected:
  bool OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) override;
  bool OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) override;
  bool OnInitializeStates() override;
  ZmoRef<QoxDerivedCopier> OnBuildCopier(const ZmoRef<QoxDerivedTransformConstraint>& constraint,
                                         const ZmoRef<QoxTransform>& transform,
                                         QoxNodeSet& nodes) override;
  std::unique_ptr<TvxDerCompMultiNode> OnCreatePrimaryNode(
      std::unique_ptr<HlxDerivedSrcKey>& root_key) const override;

 private:
  ZmoRef<QoxDeselTable> table_;
  QoxDeselRow heading_;
  QoxDeselRow data_;
  std::wstring member_;
};
