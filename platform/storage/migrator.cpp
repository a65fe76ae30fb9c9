/*
 * Runs the registered migrators over the objects enrolled in a segment's contexts. Migrators sit
 * in one list sorted by order and name, and each enrolment counts, by migrator name, how many of
 * its objects that migrator has had. RunMigrators takes one piece of work at a time and starts
 * again from the first migrator, until nothing is left or the load is refused. It then drops the
 * contexts, so enrolment has to come before or during the run.
 */
#include "platform/storage/migrator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "platform/base/text.h"
#include "platform/base/trace.h"
#include "platform/storage/internal/load_scope.h"
#include "platform/storage/internal/runtime.h"

namespace {

using OfStep = ZmoSegmentContexts::OfStep;

auto& Migrators() { return Immortal<std::vector<ZmoSegmentMigrator*>>(); }

// Order decides before name: order 0 named "B" runs before order 10 named "A".
bool RunsEarlier(const ZmoSegmentMigrator* a, const ZmoSegmentMigrator* b) {
  return std::forward_as_tuple(a->Order(), a->Name()) <
         std::forward_as_tuple(b->Order(), b->Name());
}

// Opens, once for each load, what the loading document links to.
void OpenLinkedDocuments() {
  ZmoLoadScope* scope = ZmoLoadScope::Innermost();
  // The callback is emptied before it is called, so a second request, even one made while it runs,
  // finds nothing to do.
  if (scope && scope->open_linked_documents) std::exchange(scope->open_linked_documents, {})();
}

// Gives the migrator the objects of `enrolled` that it has not had yet, and those that it enrols
// there itself meanwhile. False when there were none.
bool Feed(ZmoSegmentMigrator& migrator, ZmoSegmentContexts::Enrolment& enrolled) {
  ZmoSegmentMigrationContextZmoRef& all = enrolled.context;
  // The count starts at 0 for a migrator not seen before. The lookup itself makes the entry, and
  // RunMigrators takes an enrolment without entries as one that no migrator handled.
  size_t& given = enrolled.given_to[migrator.Name()];
  if (given == all.Objects()) return false;
  if (migrator.NeedsLinkedDocuments()) OpenLinkedDocuments();
  if (given == 0) {
    // The first run gets the context itself, so the migrator meets the objects it enrols as it
    // walks. The count is therefore taken after the call.
    migrator.Migrate(&all);
    given = all.Objects();
    return true;
  }
  // Later runs get only the new objects, in a temporary context. With 5 given and 7 enrolled, it
  // holds those at index 5 and 6, and the count becomes 7. Objects enrolled in the real context
  // during this run stay above the count and bring the migrator another turn.
  ZmoSegmentMigrationContextZmoRef latecomers(all.Segment());
  for (; given < all.Objects(); ++given) latecomers.Add(all.Object(given));
  migrator.Migrate(&latecomers);
  return true;
}

// Runs the first migrator that has work, on one context. False when none has any.
bool RunNext(ZmoSegmentContexts& contexts) {
  // All returns a copy, so migrators may register during the walk. Returning after each run lets
  // an earlier migrator take what a later one has just enrolled before any other goes on.
  for (ZmoSegmentMigrator* migrator : ZmoSegmentMigrator::All()) {
    for (OfStep& of_step : contexts.of_steps)
      if (migrator->Handles(of_step.step) && Feed(*migrator, of_step.enrolled)) return true;
    const auto own = contexts.of_migrators.find(migrator->Name());
    if (own != contexts.of_migrators.end() && Feed(*migrator, own->second)) return true;
  }
  return false;
}

bool IsRefused() {
  const ZmoLoadScope* scope = ZmoLoadScope::Innermost();
  return scope && !scope->refusal.IsOk();
}

}  // namespace

const ZmoMetaType* ZmoMigrationStep::Type() const {
  return type ? type : ZmoMetaType::Find(class_name);
}

// Two of one name would take each other's objects.
ZmoSegmentMigrator::ZmoSegmentMigrator(ZmoMigratorTraits traits) : traits_(std::move(traits)) {
  // Must come before the insertion, or the migrator would find itself. Names also have to be
  // unique because the counts and the migrators' own contexts are kept by name.
  if (Get(traits_.name)) {
    std::fprintf(stderr, "Two migrators are named %s.\n", Wyx::ToUtf8(traits_.name).c_str());
    std::abort();
  }
  // Inserting at the sorted place keeps the list in running order, whatever the order of
  // construction.
  Migrators().insert(std::ranges::upper_bound(Migrators(), this, RunsEarlier), this);
}

ZmoSegmentMigrator::ZmoSegmentMigrator(std::wstring name, int order,
                                       std::vector<ZmoMigrationStep> steps)
    : ZmoSegmentMigrator(ZmoMigratorTraits{std::move(name), order, std::move(steps)}) {}

ZmoSegmentMigrator::~ZmoSegmentMigrator() { std::erase(Migrators(), this); }

ZmoSegmentMigrator* ZmoSegmentMigrator::Get(const std::wstring& name) {
  for (ZmoSegmentMigrator* migrator : Migrators())
    if (migrator->Name() == name) return migrator;
  return nullptr;
}

std::vector<ZmoSegmentMigrator*> ZmoSegmentMigrator::All() { return Migrators(); }

bool ZmoSegmentMigrator::Handles(const ZmoMigrationStep& step) const {
  return std::ranges::any_of(traits_.steps, [&](const ZmoMigrationStep& own) {
    // Looked up at each call, since a class given by name may register later; until then the step
    // matches nothing. A step for a base class with number 13 takes number 13 of a derived class,
    // but not number 12.
    const ZmoMetaType* type = own.Type();
    return own.number == step.number && type && type->IsMetaBaseOf(step.Type());
  });
}

namespace Zmo {

ZmoSegmentMigrationContextZmoRef* SegmentMigrationContextZmoRef(ZmoSegment* segment,
                                                                const ZmoSegmentMigrator* migrator,
                                                                bool create) {
  if (!segment || !migrator) return nullptr;
  auto& contexts = ZmoRuntime::ContextsOf(*segment).of_migrators;
  if (!create && !contexts.contains(migrator->Name())) return nullptr;
  // try_emplace keeps a context that is already there, along with its objects and counts.
  return &contexts.try_emplace(migrator->Name(), segment).first->second.context;
}

ZmoSegmentMigrationContextZmoRef* SegmentMigrationContextZmoRef(ZmoSegment* segment,
                                                                const ZmoMetaType* type,
                                                                uint32_t step, bool create) {
  if (!segment || !type) return nullptr;
  auto& contexts = ZmoRuntime::ContextsOf(*segment).of_steps;
  for (OfStep& of_step : contexts)
    if (of_step.step.type == type->CurrentInst() && of_step.step.number == step)
      return &of_step.enrolled.context;
  if (!create) return nullptr;
  // Stored under the registered type, so a migration instance passed as `type` leads to the same
  // context.
  contexts.push_back({{type->CurrentInst(), step}, ZmoSegmentContexts::Enrolment(segment)});
  return &contexts.back().enrolled.context;
}

void RunMigrators(ZmoSegment& segment) {
  ZmoSegmentContexts& contexts = ZmoRuntime::ContextsOf(segment);
  // The refusal is tested between runs, so a migrator that refuses the document still finishes its
  // own call, and no other starts.
  while (!IsRefused() && RunNext(contexts)) {
  }
  // The host's own steps may have no migrator here: their features upgrade themselves.
  for (const OfStep& of_step : contexts.of_steps)
    if (of_step.enrolled.given_to.empty() && of_step.step.Type())
      Wyx::Trace(L"No migrator has run for " + of_step.step.Type()->GetName() + L", step " +
                 std::to_wstring(of_step.step.number) + L"\n");
  contexts.of_steps.clear();
  contexts.of_migrators.clear();
}

}  // namespace Zmo
