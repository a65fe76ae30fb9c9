// A brep cache: a copy of what a component's solids were at one compute, kept beside the object
// that was made from them. The cache holds its own copies of the solids and of their entries (see
// brep_features.h), so it reads back as it was written, whatever became of the component since.
#pragma once

#include <vector>

#include "platform/model/core/attribute.h"
#include "platform/model/documents/brep_features.h"

// What a cache holds: copies of solids, and entries as attributes of its own.
class ObxBrepCacheStore : public QoxObject {
  ZMO_CLASS(ObxBrepCacheStore, QoxObject);

 public:
  ObxBrepCacheStore() = default;

  const std::vector<ObxBODY>& GetSolids() const { return solids_; }
  // Keeps copies of them in its own partition, in place of those it held.
  void SetSolids(const std::vector<ObxBODY>& solids);

 private:
  void Fields(ZmoFields& f);
  void FixPtrs(ZmoMetaContext& context);
  WyxResult PostClone(const ObxBrepCacheStore& source, ZmoCloneCommander& commander);
  void BeforeDestroy() override;
  void ClaimSolids() const;
  void DeleteSolids();

  std::vector<ObxBODY> solids_;
};

class QoxBrepCacheAttribute : public QoxAttribute {
  ZMO_CLASS(QoxBrepCacheAttribute, QoxAttribute);

 public:
  // A cache of `from` on `owner`, in the owner's segment; a null owner keeps it in the transient
  // segment, for whoever takes it over.
  static ZmoRef<QoxBrepCacheAttribute> Make(const ZmoRef<QoxObject>& owner,
                                            const ObxBrepComponent& from);

  // An empty cache; Make is the way to one that holds something.
  explicit QoxBrepCacheAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  ObxBrepComponent GetBrepCacheComponent() const { return ObxBrepComponent(store_); }

 private:
  QoxBrepCacheAttribute() = default;
  void Fields(ZmoFields& f);
  void BeforeDestroy() override;

  ZmoRef<ObxBrepCacheStore> store_;
};

namespace QoxBrepCache {

// Deletes the first cache on the object and puts a cache of `from` in its place. Nothing happens
// for a null object.
void Replace(const ZmoRef<QoxObject>& object, const ObxBrepComponent& from);

}  // namespace QoxBrepCache
