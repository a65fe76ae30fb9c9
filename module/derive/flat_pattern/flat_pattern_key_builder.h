// The flat pattern of a family member's part. The member's compute hands this key builder the
// member's laid-flat solid and name, and its update has the flat-pattern service make or bring up
// to date the target part's flat pattern from them, lying on the derived base face with the
// source's settings. What it is handed is used once and dropped.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "module/derive/tree/object/obj_key_builder.h"
#include "platform/kernel/entity.h"

class QoxBody;
class QoxBrepCacheAttribute;
class QoxDerivedPartCopier;
class QoxPart;

class QoxFlatPatternKeyBuilder : public QoxDerivedCoreOnlyObjKeyBuilder {
  ZMO_CLASS(QoxFlatPatternKeyBuilder, QoxDerivedCoreOnlyObjKeyBuilder);

 public:
  using MemberBodies = std::vector<std::pair<uint32_t, ObxBODY>>;

  explicit QoxFlatPatternKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedCoreOnlyObjKeyBuilder(ent) {}

  // Takes the bodies and the cache over, deleting those of an earlier call that no update used.
  void SetData(MemberBodies bodies, const ZmoRef<QoxBrepCacheAttribute>& cache,
               const std::wstring& text);
  const MemberBodies& GetMemberBodies() const { return member_fp_bodies_; }
  const ZmoRef<QoxBrepCacheAttribute>& GetBrepCache() const { return brep_cache_; }
  const std::wstring& GetMemberText() const { return member_text_; }

  // Its flat pattern stays when the derive lets it go.
  DestroyVerdict CanDestroy(const HlxRootDerivedNode*) const override {
    return DestroyVerdict::kKeep;
  }
  std::wstring GetDisplayName() const override;
  // Says why, when the flat pattern cannot be made.
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;

 protected:
  QoxFlatPatternKeyBuilder() = default;
  void BeforeDestroy() override;

  bool OnGetNewBrowserParent(const ZmoRef<QoxNode>&, ZmoRef<QoxNode>&,
                             QoxBrowserUtil::EInsertionLocationType&) override {
    return false;
  }
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool) override { return true; }

 private:
  void Fields(ZmoFields&) {}
  void DropMemberBodies();

  MemberBodies member_fp_bodies_;  // transient
  // transient: the member's brep component, which the update gives the target part
  ZmoRef<QoxBrepCacheAttribute> brep_cache_;
  std::wstring member_text_;  // transient
  WyxResult failure_;         // transient: of the update in this compute
};

// The derived body of the body that the source part's flat pattern is made from; null when there
// is none.
ZmoRef<QoxBody> GetDerivedFlatPatternBody(const ZmoRef<QoxDerivedPartCopier>& copier,
                                          const ZmoRef<QoxPart>& source);
