// A component that places the components of other documents. Like a part, it tells those who use
// it of its edits when it is recomputed.
#pragma once

#include <map>
#include <vector>

#include "platform/model/assembly/component_instance.h"
#include "platform/model/assembly/passive_occ_path.h"
#include "platform/model/documents/component.h"

class QoxAssembly : public QoxComponent {
  ZMO_CLASS(QoxAssembly, QoxComponent);

 public:
  // An empty assembly in `segment`.
  static ZmoRef<QoxAssembly> Create(ZmoSegment* segment);
  explicit QoxAssembly(WithFragment tag) : QoxComponent(tag) {}

  // Null when the component is this assembly, or uses it.
  ZmoRef<QoxComponentInstance> Place(const ZmoRef<QoxComponent>& component,
                                     const ZuGeMatrix3d& position = {});
  // The link to a document goes with its last instance.
  void Remove(const ZmoRef<QoxComponentInstance>& instance);
  // Moves an instance into the assembly that a sibling places, where it stays in its position.
  // Paths through its former id still resolve. Null, changing nothing, when that cannot be.
  ZmoRef<QoxComponentInstance> Demote(const ZmoRef<QoxComponentInstance>& instance,
                                      const ZmoRef<QoxComponentInstance>& sub_assembly);

  // In browser order, suppressed ones included.
  std::vector<ZmoRef<QoxComponentInstance>> GetInstances() const;
  ZmoRef<QoxComponentInstance> GetInstance(uint32_t id) const;
  // Where the instance that had this id went; null unless it was demoted.
  const QoxPassiveOccPath* FindForwarding(uint32_t former_id) const;
  const std::map<uint32_t, QoxPassiveOccPath>& GetForwardings() const { return forwardings_; }

 private:
  // The one definition that all instances of a component share.
  struct Placed {
    ZmoRef<QoxComponentDef> definition;
    uint32_t last_index = 0;

    void Fields(ZmoFields& f);
  };

  QoxAssembly() = default;
  void Fields(ZmoFields& f);

  std::vector<Placed> placed_;
  std::map<uint32_t, QoxPassiveOccPath> forwardings_;
};
