// Walks a tree of derived entities depth first, each entity before its children.
//
//   for (QoxBaseDerivedEntIterator it(root_ent); !it.IsDone(); ++it) it.GetKey() ...
//
// The start entity comes first unless it is skipped. Entities destroyed on the way are passed over.
#pragma once

#include "platform/derive/entities/multi_entity.h"

class QoxBaseDerivedEntIterator {
 public:
  explicit QoxBaseDerivedEntIterator(const ZmoRef<QoxBaseDerivedEnt>& start,
                                     bool skip_start = false)
      : start_(start), skip_start_(skip_start) {}
  virtual ~QoxBaseDerivedEntIterator() = default;

  bool IsDone() const;
  ZmoRef<QoxBaseDerivedEnt> GetEnt() const;
  ZmoRef<QoxDerivedKeyBuilder> GetKey() const;
  QoxBaseDerivedEntIterator& operator++();

 protected:
  // An entity that is refused is left out with everything below it. The walk goes below the start
  // entity in any case.
  virtual bool OnCanAddNode(const ZmoRef<QoxBaseDerivedEnt>& ent) const { return !ent.IsNull(); }

 private:
  void Begin() const;
  void ListChildrenOf(const ZmoRef<QoxBaseDerivedEnt>& ent) const;

  // The walk begins at the first question, since a constructor cannot ask a subclass.
  mutable ZmoRef<QoxBaseDerivedEnt> start_;
  bool skip_start_;
  mutable QoxDerivedEnts pending_;  // the next one last
};
