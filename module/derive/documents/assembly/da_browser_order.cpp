#include "module/derive/documents/assembly/da_browser_order.h"

#include <tuple>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "platform/base/merge_sort.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/features/feature.h"

namespace {

enum class Kind { kFeature, kOther, kOccurrence, kReducedMemoryBody };

// What the comparison needs of a child, looked up once.
struct Entry {
  ZmoRef<QoxNode> node;
  Kind kind = Kind::kOther;
  DerivedState state = DerivedState::kMixed;
  QoxOccurrencePath path;
};

Entry EntryOf(const ZmoRef<QoxNode>& node) {
  const QoxDerivedOccDataCollector* folder = ZmoCast<QoxDerivedOccDataCollector>(node).Peek();
  if (!folder) return {node, ZmoIs<QoxFeature>(node) ? Kind::kFeature : Kind::kOther, {}, {}};
  const QoxOccurrencePtr occurrence = folder->GetOcc();
  return {node, folder->IsReducedMemoryBodyNode() ? Kind::kReducedMemoryBody : Kind::kOccurrence,
          folder->GetState(), occurrence ? occurrence->GetPath() : QoxOccurrencePath()};
}

int TurnOf(DerivedState state) {
  if (state == DerivedState::kJoin || state == DerivedState::kBoundingBox) return 0;
  return state == DerivedState::kCut ? 1 : 2;
}

bool ComesFirstInSource(const QoxOccurrencePath& a, const QoxOccurrencePath& b) {
  const size_t shared = QoxOccurrenceUtil::GetCommonRoot(a, b);
  if (shared == a.size() || shared == b.size()) return a.size() < b.size();
  const auto age = [shared](const QoxOccurrencePath& path) {
    const QoxComponentInstance& instance = *path[shared].Peek();
    return std::tuple(instance.GetChronoId(), instance.GetNodeId(), path[shared]);
  };
  return age(a) < age(b);
}

bool ComesBefore(const Entry& a, const Entry& b) {
  if (a.kind != b.kind) return a.kind < b.kind;
  if (a.kind < Kind::kOccurrence) return a.node.Peek()->GetNodeId() < b.node.Peek()->GetNodeId();
  if (TurnOf(a.state) != TurnOf(b.state) && a.state != DerivedState::kMixed &&
      b.state != DerivedState::kMixed)
    return TurnOf(a.state) < TurnOf(b.state);
  return ComesFirstInSource(a.path, b.path);
}

}  // namespace

// A mixed occurrence, which has no bodies, compares with all others by its path alone. That is no
// strict order, and sorted among them it could leave a cut ahead of a join. So the others are
// sorted first, and it is merged in.
void SortDerivedAssemblyChildren(QoxNodes& children) {
  std::vector<Entry> ordered, mixed;
  for (const auto& child : children) {
    Entry entry = EntryOf(child);
    const bool is_mixed = entry.kind == Kind::kOccurrence && entry.state == DerivedState::kMixed;
    (is_mixed ? mixed : ordered).push_back(std::move(entry));
  }
  Wyx::MergeSort(ordered, ComesBefore);
  Wyx::MergeSort(mixed, ComesBefore);

  auto next_mixed = mixed.begin();
  children.clear();
  for (const Entry& entry : ordered) {
    for (; next_mixed != mixed.end() && ComesBefore(*next_mixed, entry); ++next_mixed)
      children.push_back(next_mixed->node);
    children.push_back(entry.node);
  }
  for (; next_mixed != mixed.end(); ++next_mixed) children.push_back(next_mixed->node);
}
