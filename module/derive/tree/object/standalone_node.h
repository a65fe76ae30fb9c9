// A definition node for one source node that a caller hands over, outside any tree.
#pragma once

#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/object/object_nodes.h"

class TvxStandaloneDerivedObjSrcKey : public TvxDerivedObjSrcKey {
 public:
  explicit TvxStandaloneDerivedObjSrcKey(const ZmoRef<QoxNode>& source);

  ZmoRef<QoxNode> GetSrcNode() const override { return source_; }

 private:
  ZmoRef<QoxNode> source_;
};

class TvxStandaloneDerivedNode : public TvxLeafDerivedNode {
 public:
  explicit TvxStandaloneDerivedNode(const ZmoRef<QoxNode>& source);

  bool Setup() { return OnPostInitialize(); }
};
