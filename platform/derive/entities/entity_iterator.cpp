/*
 * Walks the tree with a stack instead of recursion: pending_ holds the entities still to visit,
 * and each step replaces the last one by its children. Begin fills the stack once, at the first
 * question.
 */
#include "platform/derive/entities/entity_iterator.h"

#include <utility>

bool QoxBaseDerivedEntIterator::IsDone() const {
  Begin();
  return pending_.empty();
}

ZmoRef<QoxBaseDerivedEnt> QoxBaseDerivedEntIterator::GetEnt() const {
  return IsDone() ? nullptr : pending_.back();
}

ZmoRef<QoxDerivedKeyBuilder> QoxBaseDerivedEntIterator::GetKey() const {
  const auto ent = GetEnt();
  return ent ? ent.Peek()->GetSrcInfo() : nullptr;
}

QoxBaseDerivedEntIterator& QoxBaseDerivedEntIterator::operator++() {
  if (IsDone()) return *this;
  const auto ent = std::move(pending_.back());
  pending_.pop_back();
  // Children are read only when the walk leaves their parent, so changes made during the visit
  // count.
  ListChildrenOf(ent);
  while (!pending_.empty() && !pending_.back()) pending_.pop_back();
  return *this;
}

void QoxBaseDerivedEntIterator::Begin() const {
  if (!start_) return;
  const auto start = std::exchange(start_, {});
  if (!skip_start_ && OnCanAddNode(start))
    pending_.push_back(start);
  else
    ListChildrenOf(start);
}

void QoxBaseDerivedEntIterator::ListChildrenOf(const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  const auto multi = ZmoCast<QoxMultiDerivedEnt>(ent);
  if (!multi) return;
  const QoxDerivedEnts& children = multi.Peek()->GetChildren();
  // Pushed in reverse: children A, B are stacked B, A, and A comes out first.
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    if (OnCanAddNode(*child)) pending_.push_back(*child);
}
