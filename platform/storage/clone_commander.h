// Clones a group of objects, within a document or into another, by their field lists.
//
//   ZmoCloneCommander commander;
//   commander.MapSegment(Zmo::SegmentOf(source), target_segment);
//   commander.Map(source_sketch, target_sketch);  // not cloned: references are redirected
//   commander.Add(source);
//   if (const WyxResult result = commander.CloneObjects(); !result.IsOk()) return result;
//   ZmoRef<QoxLine> copy = commander.CloneOf(source);
#pragma once

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/storage/object.h"

class ZmoCloneCommander {
 public:
  // `target` stands for `source` in the clones. It may be null.
  void Map(const ZmoRefBase& source, const ZmoRefBase& target);
  // Without a mapping, a clone is made in the segment of its source.
  void MapSegment(ZmoSegment* from, ZmoSegment* to);
  // False, adding nothing, for null, a mapped object or a class that cannot be cloned.
  bool Add(const ZmoRefBase& source);

  // Clones what was added since the last call, with its dependents (Owned fields and SeedPtrs).
  // After a failure none of these clones is left.
  WyxResult CloneObjects();

  // The clone or mapping of `source`; null when it has none.
  template <typename T>
  ZmoRef<T> CloneOf(const ZmoRef<T>& source) const {
    return ZmoCast<T>(CloneOf(static_cast<const ZmoRefBase&>(source)));
  }
  ZmoRef<> CloneOf(const ZmoRefBase& source) const;
  template <typename T>
  bool CloneOf(const ZmoRefBase& source, ZmoRef<T>& clone) const {
    clone = ZmoCast<T>(CloneOf(source));
    return !clone.IsNull();
  }

  // For PostClone: `target` becomes the clone or mapping of `source`, or else `source` itself.
  template <typename T>
  void CloneRef(const ZmoRef<T>& source, ZmoRef<T>& target) const {
    target = IsMapped(source) ? CloneOf(source) : source;
  }

  bool IsMapped(const ZmoRefBase& source) const { return mapped_.contains(source); }
  // Every clone made, in the order of creation.
  const std::vector<ZmoRef<>>& Clones() const { return clones_; }

 private:
  WyxResult CloneAdded();
  ZmoSegment* TargetSegment(const ZmoRefBase& source) const;

  std::unordered_map<ZmoRefBase, ZmoRef<>> mapped_;
  std::map<ZmoSegment*, ZmoSegment*> segments_;
  std::vector<ZmoRef<>> added_;
  std::unordered_set<ZmoRefBase> is_added_;
  std::vector<ZmoRef<>> clones_;
};

namespace Zmo {

// Clones one object and its dependents into `place`; null when that fails.
ZmoRef<> CloneInto(const ZmoRefBase& source, ZmoPlace place);

}  // namespace Zmo
