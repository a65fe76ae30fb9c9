// Punch tools in a derive: the folder that gathers the derived punch wires into one wire set, and
// the key builder of each wire, which holds a moved copy of its source's body.
#pragma once

#include "module/derive/tree/folder/folder_key_builder.h"
#include "module/derive/tree/folder/folder_src_key.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"

class QoxPart;
class QoxWire;
class QoxWireSet;

class QoxDerivedPunchFolderKeyBuilder : public QoxDerivedFolderKeyBuilder {
  ZMO_CLASS(QoxDerivedPunchFolderKeyBuilder, QoxDerivedFolderKeyBuilder);

 public:
  explicit QoxDerivedPunchFolderKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedFolderKeyBuilder(ent, FolderType::kPunches) {}

  // Null until the first compute; then it holds the wires of the punches computed last.
  const ZmoRef<QoxWireSet>& GetPunchWires() const { return wires_; }
  void SetPunchWires(const ZmoRef<QoxWireSet>& wires) { wires_ = wires; }

  void GetDependents(QoxDependencies& dependents) const override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  bool OnNotifPostCompute(const ObjKey& object, QoxComputeContext* context) override;

 private:
  QoxDerivedPunchFolderKeyBuilder() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxWireSet> wires_;
};

class QoxPunchKeyBuilder : public QoxDerivedObjKeyBuilder {
  ZMO_CLASS(QoxPunchKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  explicit QoxPunchKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedObjKeyBuilder(ent) {}

 protected:
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  // A punch wire stands nowhere in the browser.
  bool OnGetNewBrowserParent(const ZmoRef<QoxNode>&, ZmoRef<QoxNode>&,
                             QoxBrowserUtil::EInsertionLocationType&) override {
    return false;
  }
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool) override { return true; }

 private:
  QoxPunchKeyBuilder() = default;
};

class TvxDerivedPunchFolderSrcKey : public TvxDerivedFolderSrcKey {
 public:
  TvxDerivedPunchFolderSrcKey() : TvxDerivedFolderSrcKey(FolderType::kPunches) {}

  static bool GetVisiblePunchWires(const ZmoRef<QoxPart>& part,
                                   std::vector<ZmoRef<QoxWire>>& wires);

  // A folder with punches is derived as a whole.
  bool OnPostInitialize() override;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class TvxPunchSrcKey : public TvxDerivedObjSrcKey {
 public:
  using TvxDerivedObjSrcKey::TvxDerivedObjSrcKey;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};
