/*
 * Tracks the load under way and lets other code take part in it. Scopes form a stack linked
 * through `outer_`, and the innermost one holds the segment, packets, refusal and awaited work
 * that the `Zmo` functions act on. Hooks and factories enter process-wide lists when constructed
 * and leave them when destroyed. Loading contexts are made on request, kept by name with the
 * segment, and completed in repeated passes.
 */
#include "platform/storage/loading.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/storage/internal/load_scope.h"
#include "platform/storage/internal/runtime.h"
#include "platform/storage/stream.h"

namespace {

ZmoLoadScope* innermost_scope = nullptr;

auto& Hooks() { return Immortal<std::vector<const ZmoLoadHook*>>(); }
auto& Factories() { return Immortal<std::vector<ZmoSegmentLoadingContextZmoRefFactory*>>(); }

}  // namespace

ZmoLoadScope::ZmoLoadScope() : outer_(std::exchange(innermost_scope, this)) {}

ZmoLoadScope::~ZmoLoadScope() {
  // The packets go while this scope is still the innermost, so a packet destructor that calls
  // GetManager reaches this load's packets and not the outer load's.
  packets.Clear();
  innermost_scope = outer_;
}

ZmoLoadScope* ZmoLoadScope::Innermost() { return innermost_scope; }

void ZmoLoadScope::CompleteLoadingContexts() const {
  auto& contexts = ZmoRuntime::ContextsOf(*segment).loading;
  // Remembers the names already done, null contexts included, so that further passes skip them.
  // With A and C open, a C that opens B leaves 2 completed of 3, and the second pass completes B
  // alone.
  std::set<std::wstring> completed;
  // A completion may open a context whose name comes earlier.
  while (completed.size() < contexts.size())
    for (const auto& [name, context] : contexts)
      if (completed.insert(name).second && context) context->Complete();
}

ZmoLoadHook::ZmoLoadHook(ZmoLoadPhase phase, Action action)
    : phase_(phase), action_(std::move(action)) {
  Hooks().push_back(this);
}

ZmoLoadHook::~ZmoLoadHook() { std::erase(Hooks(), this); }

WyxResult ZmoLoadHook::RunAll(ZmoLoadPhase phase, ZmoSegment& segment) {
  // Walks by index and reads the size anew, because an action may register a hook and so
  // reallocate the vector.
  for (size_t i = 0; i < Hooks().size(); ++i) {
    const ZmoLoadHook& hook = *Hooks()[i];
    if (hook.phase_ != phase) continue;
    if (const WyxResult result = hook.action_(segment); !result.IsOk()) return result;
  }
  return {};
}

void ZmoObjectContext::Add(const ZmoRefBase& object) {
  // `held_` filters repeats, while `objects_` keeps the order of enrolment that walks by index
  // rely on.
  if (object && held_.insert(object).second) objects_.emplace_back(object);
}

ZmoSegmentLoadingContextZmoRefFactory::ZmoSegmentLoadingContextZmoRefFactory(std::wstring name)
    : name_(std::move(name)) {
  Factories().push_back(this);
}

ZmoSegmentLoadingContextZmoRefFactory::~ZmoSegmentLoadingContextZmoRefFactory() {
  std::erase(Factories(), this);
}

ZmoSegmentLoadingContextZmoRefFactory* ZmoSegmentLoadingContextZmoRefFactory::Get(
    const std::wstring& name) {
  for (ZmoSegmentLoadingContextZmoRefFactory* factory : Factories())
    if (factory->Name() == name) return factory;
  return nullptr;
}

namespace Zmo {

ZmoSegment* LoadingSegment() { return innermost_scope ? innermost_scope->segment : nullptr; }

ZmoSegmentLoadingContextZmoRef* ExistingSegmentLoadingContextZmoRef(const std::wstring& name) {
  ZmoSegment* segment = LoadingSegment();
  if (!segment) return nullptr;
  const auto& contexts = ZmoRuntime::ContextsOf(*segment).loading;
  const auto found = contexts.find(name);
  return found == contexts.end() ? nullptr : found->second.get();
}

ZmoSegmentLoadingContextZmoRef* SegmentLoadingContextZmoRef(const std::wstring& name) {
  if (auto* existing = ExistingSegmentLoadingContextZmoRef(name)) return existing;
  ZmoSegment* segment = LoadingSegment();
  auto* factory = ZmoSegmentLoadingContextZmoRefFactory::Get(name);
  if (!segment || !factory) return nullptr;
  // The right side is evaluated first, so the map has no entry for the name while Create runs. A
  // null result is stored, and the next call tries the factory again.
  return (ZmoRuntime::ContextsOf(*segment).loading[name] = factory->Create(*segment)).get();
}

WyxResult AwaitBeforeLoaded(std::function<WyxResult()> finish) {
  if (!innermost_scope) return finish();
  innermost_scope->awaited_.push_back(std::move(finish));
  return {};
}

WyxResult MigrationNotSupported(const ZmoMetaType* type, const ZmoRefBase& object,
                                const std::wstring& reason) {
  if (!type) type = MetaTypeOf(object);
  const std::wstring class_name = type ? type->GetName() : std::wstring();
  const WyxResult refusal =
      StoredDataError(kUpgradeRefused,
                      L"The document holds " + (type ? L"a " + class_name : L"an object") +
                          L" that is too old to be upgraded: " + reason,
                      {.class_name = class_name, .reason = reason});
  // The load keeps its first refusal; a later caller still gets its own error back.
  if (innermost_scope && innermost_scope->refusal.IsOk()) innermost_scope->refusal = refusal;
  return refusal;
}

}  // namespace Zmo
