#include "module/derive/kuplets/kuplet_records.h"

#include "platform/services/comp_interface_service.h"

namespace {

// A lightweight target has no geometry of its own to follow: its document counts a new version.
void Refresh(const SvxQueryCompInterface& target, SvxManageCompInterface& manager,
             const QoxInterfaceId& id, const ZmoRef<QoxCompInterfaceDefinition>& definition,
             QoxNodeSet& nodes) {
  const auto atomic = ZmoCast<QoxAtomicInterfaceDef>(definition);
  if (atomic && !atomic.Peek()->GetRDGeometry()) return manager.RefreshInterface(id);
  if (const auto node = target.GetInterfaceNode(id)) nodes.Add(node);
}

}  // namespace

namespace QoxDerivedUtil {

void UpdateKuplets(const SvxQueryCompInterface* source, const SvxQueryCompInterface* target,
                   SvxManageCompInterface* manager, QoxKupletRecords& records,
                   QoxInterfaceIds& changed, QoxNodeSet& nodes, bool check_suppressed) {
  if (!source || !target || !manager) return;
  changed.clear();
  QoxInterfaceIds stale;
  for (const auto& [source_id, copy] : records) {
    const auto& [target_id, version] = copy;
    const auto original = source->FindInterfaceDefinition(source_id);
    const auto derived = target->FindInterfaceDefinition(target_id);
    if (!original) stale.push_back(source_id);
    if (!derived) {
      changed.push_back(source_id);
      continue;
    }
    QoxInterfaceId checked;
    if (original && (!source->CheckInterface(original, checked) ||
                     (check_suppressed && original.Peek()->IsSuppressed()))) {
      stale.push_back(source_id);
      Refresh(*target, *manager, target_id, derived, nodes);
      continue;
    }
    const bool is_current = derived.Peek()->GetVersion() <= version && original &&
                            original.Peek()->GetVersion() == version;
    if (is_current) continue;
    changed.push_back(source_id);
    Refresh(*target, *manager, target_id, derived, nodes);
  }
  for (const auto& source_id : stale) records.erase(source_id);
}

}  // namespace QoxDerivedUtil
