// Walks of a definition tree, or of a tree of derived entities, that meet only the components, or
// only what belongs to the start component itself.
#pragma once

#include "platform/derive/entities/entity_iterator.h"
#include "platform/derive/nodes/node_iterator.h"

class TvxDerCompNodeIterator : public HlxBaseDerivedNodeIterator {
 public:
  using HlxBaseDerivedNodeIterator::HlxBaseDerivedNodeIterator;

 protected:
  bool OnCanAddNode(const HlxBaseDerivedNode* node) const override;
};

class TvxDerCompNodeSkipSubOccIterator : public HlxBaseDerivedNodeIterator {
 public:
  using HlxBaseDerivedNodeIterator::HlxBaseDerivedNodeIterator;

 protected:
  bool OnCanAddNode(const HlxBaseDerivedNode* node) const override;
};

class QoxDerCompNodeIterator : public QoxBaseDerivedEntIterator {
 public:
  using QoxBaseDerivedEntIterator::QoxBaseDerivedEntIterator;

 protected:
  bool OnCanAddNode(const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class QoxDerCompNodeSkipSubOccIterator : public QoxBaseDerivedEntIterator {
 public:
  using QoxBaseDerivedEntIterator::QoxBaseDerivedEntIterator;

 protected:
  bool OnCanAddNode(const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};
