/*
 * Turns paths of instance ids into chains of instances below a root component, and answers
 * questions about the component at the end of a chain. Resolve goes down level by level, looking
 * up each id in the assembly that the last instance found leads to, and GetOccurrence wraps the
 * chain in a value. GetLeafOccurrences needs no path: it walks the tree and collects one for each
 * leaf.
 */
#include "platform/model/assembly/occurrence.h"

#include <algorithm>

#include "platform/model/assembly/assembly.h"
#include "platform/model/documents/part.h"

QoxOccurrence::QoxOccurrence(const ZmoRef<QoxComponent>& root, QoxOccurrencePath path)
    : root_(root), path_(std::move(path)) {}

QoxPassiveOccPath QoxOccurrence::GetPassivePath() const {
  QoxPassiveOccPath ids;
  // A null instance gives 0, so the other ids keep their levels. QoxOccurrenceUtil::GetPath
  // returns an empty path in that case.
  for (const auto& instance : path_) ids.push_back(instance ? instance.Peek()->GetNodeId() : 0);
  return ids;
}

bool QoxOccurrence::IsValid() const {
  return root_ && std::ranges::none_of(path_, &ZmoRefBase::IsNull);
}

ZmoRef<QoxComponent> QoxOccurrence::GetComponent() const {
  if (!IsValid()) return {};
  return path_.empty() ? root_ : path_.back().Peek()->GetComponent();
}

ZuGeMatrix3d QoxOccurrence::GetTransform() const {
  ZuGeMatrix3d transform;
  // Lower positions multiply on the right: for the path {a, b} the result is a * b, which leads
  // from b's component to a's and then to the root.
  for (const auto& instance : path_)
    if (instance) transform = transform * instance.Peek()->GetPosition();
  return transform;
}

bool QoxOccurrence::IsSuppressed() const {
  return std::ranges::any_of(
      path_, [](const auto& instance) { return instance && instance.Peek()->Suppressed(); });
}

std::vector<ObxBODY> QoxOccurrence::GetKernelBodies() const {
  const auto part = ZmoCast<QoxPart>(GetComponent());
  return part ? part.Peek()->GetSolidModelerBodies() : std::vector<ObxBODY>();
}

namespace QoxOccurrenceUtil {
namespace {

const QoxAssembly* AssemblyAt(const ZmoRef<QoxComponent>& root, const QoxOccurrencePath& path) {
  return ZmoCast<QoxAssembly>(path.empty() ? root : path.back().Peek()->GetComponent()).Peek();
}

// Files that were exchanged under an assembly could make it hold itself.
void AddLeaves(const ZmoRef<QoxComponent>& root, QoxOccurrencePath& path,
               std::vector<QoxOccurrence>& leaves) {
  const QoxAssembly* assembly = AssemblyAt(root, path);
  if (!assembly) {
    // A root that is no assembly yields no leaves, as its path is still empty here.
    if (!path.empty()) leaves.emplace_back(root, path);
    return;
  }
  for (const auto& instance : assembly->GetInstances()) {
    // Skipping a suppressed instance drops all that is below it. An instance already on the path
    // means that an assembly holds itself, and entering it again would recurse without end.
    if (instance.Peek()->Suppressed() || std::ranges::count(path, instance) != 0) continue;
    path.push_back(instance);
    AddLeaves(root, path, leaves);
    path.pop_back();
  }
}

}  // namespace

Resolution Resolve(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path) {
  constexpr int kMaxForwardings = 1000;
  Resolution found;
  QoxPassiveOccPath ids = path;
  for (int forwardings = 0; found.instances.size() < ids.size();) {
    const size_t level = found.instances.size();
    const QoxAssembly* assembly = AssemblyAt(root, found.instances);
    if (!assembly) return {};
    if (auto instance = assembly->GetInstance(ids[level])) {
      found.instances.push_back(std::move(instance));
      continue;
    }
    const QoxPassiveOccPath* forwarding = assembly->FindForwarding(ids[level]);
    // Forwardings that lead to one another would keep the loop from ending, so the 1001st counts
    // as a path that leads nowhere.
    if (!forwarding || ++forwardings > kMaxForwardings) return {};
    // Replaces one id by the whole forwarding: with ids {5, 7, 9}, level 1 and a forwarding {8, 3}
    // for 7, the path becomes {5, 8, 3, 9}. The loop then looks up 8 at the same level, which may
    // be forwarded in turn.
    ids = ids.Head(level) + *forwarding + ids.Tail(level + 1);
    found.restructured = true;
  }
  return found;
}

QoxOccurrencePath GetPath(const QoxPassiveOccPath& path, const ZmoRef<QoxComponent>& root) {
  QoxOccurrencePath instances;
  for (const uint32_t id : path) {
    const QoxAssembly* assembly = AssemblyAt(root, instances);
    auto instance = assembly ? assembly->GetInstance(id) : nullptr;
    if (!instance) return {};
    instances.push_back(std::move(instance));
  }
  return instances;
}

QoxPassiveOccPath GetPath(const QoxOccurrencePath& path) {
  QoxPassiveOccPath passive;
  for (const auto& instance : path) {
    if (!instance) return {};
    passive.push_back(instance.Peek()->GetNodeId());
  }
  return passive;
}

QoxOccurrencePtr GetOccurrence(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path) {
  QoxOccurrencePath instances = Resolve(root, path).instances;
  if (instances.empty()) return std::nullopt;
  return QoxOccurrence(root, std::move(instances));
}

std::vector<QoxOccurrence> GetLeafOccurrences(const ZmoRef<QoxComponent>& root) {
  std::vector<QoxOccurrence> leaves;
  QoxOccurrencePath path;
  AddLeaves(root, path, leaves);
  return leaves;
}

size_t GetCommonRoot(const QoxOccurrencePath& a, const QoxOccurrencePath& b) {
  return std::ranges::mismatch(a, b).in1 - a.begin();
}

}  // namespace QoxOccurrenceUtil
