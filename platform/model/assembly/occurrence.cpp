#include "platform/model/assembly/occurrence.h"

#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/component_instance.h"

QoxPassiveOccPath QoxOccurrence::GetPassivePath() const {
  QoxPassiveOccPath ids;
  for (const auto& instance : path_) ids.push_back(instance ? instance.Peek()->GetNodeId() : 0);
  return ids;
}

ZmoRef<QoxComponent> QoxOccurrence::GetComponent() const {
  if (path_.empty()) return root_;
  return path_.back() ? path_.back().Peek()->GetComponent() : nullptr;
}

ZuGeMatrix3d QoxOccurrence::GetTransform() const {
  ZuGeMatrix3d transform;
  for (const auto& instance : path_)
    if (instance) transform = transform * instance.Peek()->GetPosition();
  return transform;
}

namespace QoxOccurrenceUtil {

QoxOccurrencePath GetPath(const QoxPassiveOccPath& path, const ZmoRef<QoxComponent>& root) {
  QoxOccurrencePath instances;
  for (const uint32_t id : path) {
    const auto assembly =
        ZmoCast<QoxAssembly>(instances.empty() ? root : instances.back().Peek()->GetComponent());
    const auto instance = assembly ? assembly.Peek()->GetInstance(id) : nullptr;
    if (!instance) return {};
    instances.push_back(instance);
  }
  return instances;
}

QoxOccurrencePtr GetOccurrence(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path) {
  QoxOccurrencePath instances = GetPath(path, root);
  if (instances.empty()) return std::nullopt;
  return QoxOccurrence(root, std::move(instances));
}

}  // namespace QoxOccurrenceUtil
