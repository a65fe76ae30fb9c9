/*
 * Finds the component that an object lies in and keeps the document's units there as an attribute.
 * A view holds just a reference to the component and looks the attribute up at each call, so views
 * of one document agree.
 */
#include "platform/model/units/unit_manager.h"

#include "platform/model/core/attribute.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/storage/define_class.h"

// On the component of a document that chose its units.
class QoxUnitSystemAttribute : public QoxAttribute {
  ZMO_CLASS(QoxUnitSystemAttribute, QoxAttribute);

 public:
  QoxUnitSystemAttribute(const ZmoRef<QoxComponent>& owner, const QoxUnitSystem& system)
      : QoxAttribute(owner), system_(system) {}

  const QoxUnitSystem& System() const { return system_; }

 private:
  QoxUnitSystemAttribute() = default;
  void Fields(ZmoFields& f) { f(system_); }

  QoxUnitSystem system_;
};

ZMO_DEFINE(QoxUnitSystemAttribute, "{C9094789-2EC2-431A-8B78-5C34C4CAED0D}");

QoxUnitManager QoxUnitManager::LookupUnitManager(const ZmoRefBase& object) {
  const auto node = ZmoCast<QoxNode>(object);
  // A node leads to its fragment and a fragment to its container; an object that is neither is
  // tried as the component itself.
  const auto fragment = node ? node.Peek()->GetFragment() : ZmoCast<QoxFragment>(object);
  QoxUnitManager manager;
  manager.component_ = fragment ? fragment.Peek()->GetContainer() : ZmoCast<QoxComponent>(object);
  return manager;
}

QoxUnitSystem QoxUnitManager::CurrentUnitSystem() const {
  const QoxComponent* component = component_.Peek();
  const auto chosen = component ? component->FindAttribute<QoxUnitSystemAttribute>() : nullptr;
  return chosen ? chosen.Peek()->System() : QoxUnitSystem();
}

void QoxUnitManager::SetCurrentUnitSystem(const QoxUnitSystem& system) const {
  if (!component_) return;
  // The earlier choice goes first, so that FindAttribute cannot come upon an outdated one beside
  // the new.
  if (const auto earlier = component_->FindAttribute<QoxUnitSystemAttribute>())
    component_->DeleteAttribute(earlier);
  Zmo::New<QoxUnitSystemAttribute>(component_, component_, system);
}
