#include "platform/storage/clone_commander.h"

#include <algorithm>

#include "platform/storage/internal/class_levels.h"
#include "platform/storage/internal/runtime.h"
#include "platform/storage/shared_objects.h"
#include "platform/storage/stream.h"

namespace {

// Carries the fields of the sources to their clones. Writing discovers the owned objects, reading
// redirects the references.
class CloneStream : public ZmoStream {
 public:
  explicit CloneStream(ZmoCloneCommander& commander) : commander_(commander) {}

  bool IsCloning() const override { return true; }
  bool Keeps(const ZmoRefBase& ref) const override { return !ref.IsDead(); }

  void WriteRef(const ZmoRefBase& ref) override {
    if (IsOwned(ref)) commander_.Add(ref);
    ZmoStream::WriteRef(ref);
  }

  void Carry(const ZmoRefBase& object) {
    auto& target = const_cast<ZmoIDed&>(*object.PeekTarget());
    for (const ZmoMetaType* level : target.GetMeta()->Levels())
      Zmo::StreamLevel(*this, target, *level);
  }

 private:
  bool IsOwned(const ZmoRefBase& ref) const {
    return CloneRule() == ZmoCloneRule::kCloneTarget && !Zmo::SharedKeyOf(ref);
  }

  ZmoRefBase NextRef() override {
    const ZmoRefBase source = ZmoStream::NextRef();
    if (commander_.IsMapped(source)) return commander_.CloneOf(source);
    const bool is_dropped = IsOwned(source) || CloneRule() == ZmoCloneRule::kDropTarget;
    return is_dropped ? ZmoRefBase() : source;
  }

  ZmoCloneCommander& commander_;
};

WyxResult PostClone(const ZmoRef<>& source, const ZmoRef<>& clone, ZmoCloneCommander& commander) {
  if (!source || !clone) return {};
  const auto& levels = Zmo::MetaTypeOf(clone)->Levels();
  return Zmo::RunLevels(clone, levels, [&](size_t position) {
    const auto hook = levels[position]->Operations().post_clone;
    return hook ? hook(*clone, *source.Peek(), commander) : WyxResult();
  });
}

}  // namespace

void ZmoCloneCommander::Map(const ZmoRefBase& source, const ZmoRefBase& target) {
  if (source || source.IsIndex()) mapped_[source] = target;
}

void ZmoCloneCommander::MapSegment(ZmoSegment* from, ZmoSegment* to) { segments_[from] = to; }

bool ZmoCloneCommander::Add(const ZmoRefBase& source) {
  if (!source || IsMapped(source) || !Zmo::MetaTypeOf(source)->CloneEnabled()) return false;
  if (is_added_.insert(source).second) added_.emplace_back(source);
  return true;
}

ZmoRef<> ZmoCloneCommander::CloneOf(const ZmoRefBase& source) const {
  const auto found = mapped_.find(source);
  return found == mapped_.end() ? ZmoRef<>() : found->second;
}

ZmoSegment* ZmoCloneCommander::TargetSegment(const ZmoRefBase& source) const {
  const auto found = segments_.find(source.GetTargetSegment());
  return found == segments_.end() ? source.GetTargetSegment() : found->second;
}

WyxResult ZmoCloneCommander::CloneObjects() {
  std::erase_if(added_, [&](const ZmoRef<>& source) { return !source || IsMapped(source); });
  const size_t earlier_clones = clones_.size();
  const WyxResult result = CloneAdded();
  if (!result.IsOk()) {
    ZmoRuntime::Discard({clones_.begin() + earlier_clones, clones_.end()});
    clones_.resize(earlier_clones);
    for (const ZmoRef<>& source : added_) mapped_.erase(source);
  }
  added_.clear();
  is_added_.clear();
  return result;
}

WyxResult ZmoCloneCommander::CloneAdded() {
  CloneStream stream(*this);
  for (size_t i = 0; i < added_.size(); ++i) {  // grows by the dependents
    const ZmoRef<> source = added_[i];
    if (const auto why = Zmo::WhyNotReproducible(*source.Peek()); !why.empty())
      return Wyx::Failure(L"An object cannot be cloned. " + why);
    stream.Carry(source);
    source.Peek()->SeedPtrs(*this);
  }

  // Made in the order of their sources, the clones take the same order among themselves.
  std::vector<ZmoRef<>> sources = added_;
  std::sort(sources.begin(), sources.end());
  for (const ZmoRef<>& source : sources)
    mapped_[source] = clones_.emplace_back(Zmo::MetaTypeOf(source)->New(TargetSegment(source)));

  stream.Rewind();
  for (const ZmoRef<>& source : added_) stream.Carry(CloneOf(source));
  if (stream.Failed()) return Wyx::Failure(L"An object cannot be cloned. " + stream.Error().Text());

  for (const ZmoRef<>& source : sources)
    if (const WyxResult result = PostClone(source, CloneOf(source), *this); !result.IsOk())
      return result;
  return {};
}

ZmoRef<> Zmo::CloneInto(const ZmoRefBase& source, ZmoPlace place) {
  ZmoCloneCommander commander;
  commander.MapSegment(source.GetTargetSegment(), place.segment);
  if (!commander.Add(source) || !commander.CloneObjects().IsOk()) return nullptr;
  return commander.CloneOf(source);
}
