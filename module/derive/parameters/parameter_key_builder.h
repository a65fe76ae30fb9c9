// A parameter of a derived component: a number in the target that follows the source's value, unit,
// name and attributes, but not its equation.
#pragma once

#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"

class QoxReal;

class TvxParameterSrcKey : public TvxDerivedObjSrcKey {
 public:
  using TvxDerivedObjSrcKey::TvxDerivedObjSrcKey;

  // Parameters come before sub-folders.
  bool CompareKey(const HlxDerivedSrcKey* other) const override;

 protected:
  // A parameter that moved to another sub-folder takes its key builder along.
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class QoxParameterKeyBuilder : public QoxDerivedObjKeyBuilder {
  ZMO_CLASS(QoxParameterKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  explicit QoxParameterKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedObjKeyBuilder(ent) {}

  // It is a document parameter, or equations lead from it to one.
  static bool IsUsedByDocParam(const ZmoRef<QoxReal>& parameter);

  // A derived sketch that the parameter dimensions is a user too.
  InUseEnum IsInUse(QoxDerivedObjKeys& users) const override;
  bool UseDeterministicNodeId() const override { return false; }
  bool OnMakeIndependent(bool force) override;

 protected:
  QoxParameterKeyBuilder() = default;

  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnGetNewBrowserParent(const ZmoRef<QoxNode>& node, ZmoRef<QoxNode>& parent,
                             QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnUpdateBrowser(bool built) override;
};
