// What the occurrences of one derived assembly share while it computes. The copier holds it and
// does not store it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/derive/copier.h"
#include "platform/derive/derived_state.h"
#include "platform/kernel/entity.h"
#include "platform/model/assembly/passive_occ_path.h"
#include "platform/storage/ref.h"

class QoxBody;
class QoxComponent;

// Occurrences with equal keys have the same body.
struct QoxDACachedBodyKey {
  DerivedState state = DerivedState::kJoin;  // or kBoundingBox
  ZmoRef<QoxComponent> component;
  std::vector<ObxBODY> bodies;
  std::vector<std::wstring> colors;  // empty when the bodies have one colour

  friend auto operator<=>(const QoxDACachedBodyKey&, const QoxDACachedBodyKey&) = default;
};

class QoxDAWorkingSet {
 public:
  // A key without bodies is never found, and an entry is never replaced.
  ZmoRef<QoxBody> FindCachedBody(const QoxDACachedBodyKey& key) const;
  void AddCachedBody(QoxDACachedBodyKey key, const ZmoRef<QoxBody>& body);
  bool IsCachedBody(const ZmoRef<QoxBody>& body) const { return cached_.contains(body); }
  // At the end of every update.
  void ClearCachedBodies();

  // 1 for the first occurrence of a part in the source, in browser order, 2 for the next; an
  // assembly counts as the first part in it. 0 for a path that leads to none.
  size_t NumberOf(const QoxPassiveOccPath& path, const ZmoRef<QoxComponent>& source);

  // The body that this update's features write into, once one of them has found it.
  ZmoRef<QoxBody> shared_target;
  bool has_offered_stored_body = false;
  // What was accumulated before the first intersect occurrence. That feature makes it and the last
  // one deletes it, so body history keeps it live for just the features between them.
  ObxBODY intersection_base;
  // In reduced-memory mode, what the occurrences have accumulated so far in this update, in the
  // scratch partition; the feature of the reduced-memory body node moves it into the part.
  ObxBODY reduced_memory_body;

 private:
  std::map<QoxDACachedBodyKey, ZmoRef<QoxBody>> by_key_;
  std::vector<QoxPassiveOccPath> numbered_;  // the source's part occurrences, once asked for
  std::set<ZmoRef<QoxBody>> cached_;
};

// Who holds the working set while a derived assembly computes: its copier. The occurrences' key
// builders ask through this, and need not know the copier.
class TvxWorkingSetHolder {
 public:
  virtual QoxDAWorkingSet& WorkingSet() = 0;

  // Whether the copier holds one; this does not reach the copier.
  static bool Holds(const ZmoRef<QoxDerivedCopier>& copier) {
    return dynamic_cast<const TvxWorkingSetHolder*>(copier.Peek()) != nullptr;
  }
  // The working set of a copier that holds one, reaching the copier as a change would.
  static QoxDAWorkingSet& Of(const ZmoRef<QoxDerivedCopier>& copier) {
    return dynamic_cast<TvxWorkingSetHolder&>(*copier).WorkingSet();
  }

 protected:
  ~TvxWorkingSetHolder() = default;
};
