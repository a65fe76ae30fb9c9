/*
 * Walks depth-first down an assembly's sub-assemblies and turns the first component found inside
 * itself into a failure that names its file.
 */
#include "platform/model/assembly/nesting.h"

#include <map>

#include "platform/base/paths.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/documents/component_def.h"

namespace Nlx {
namespace {

using Component = ZmoRef<QoxComponent>;
enum class Visit { kUnderWay, kDone };

Component FindHolderOfItself(const Component& component, std::map<Component, Visit>& visits) {
  if (!ZmoIs<QoxAssembly>(component)) return {};
  const auto [visit, is_first] = visits.try_emplace(component, Visit::kUnderWay);
  // A component still under way has been reached again from below, so it holds itself. One that is
  // done was searched earlier, under another parent, and needs no second walk.
  if (!is_first) return visit->second == Visit::kUnderWay ? component : nullptr;
  for (const auto& placed : DefinitionsIn(component))
    if (Component found = FindHolderOfItself(placed.Peek()->GetComponent(), visits)) return found;
  // Without this step a sub-assembly placed in two separate branches would pass for one that holds
  // itself.
  visit->second = Visit::kDone;
  return {};
}

}  // namespace

WyxResult CheckNesting(const Component& component) {
  std::map<Component, Visit> visits;
  const Component found = FindHolderOfItself(component, visits);
  if (!found) return {};
  return Wyx::Failure(
      Wyx::FileNameOf(found.GetTargetFile()) +
      L" is placed inside itself, through its sub-assemblies. Their files do not belong together: "
      L"restore copies that were saved at the same time.");
}

}  // namespace Nlx
