#include "platform/model/assembly/assembly.h"

#include "platform/model/assembly/component_instance.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxAssembly, "{25FD8802-FCE5-4C44-AE8C-563876E497C2}");

void QoxAssembly::Fields(ZmoFields& f) { f(definitions_); }

ZmoRef<QoxAssembly> QoxAssembly::Create(ZmoSegment* segment) {
  return Zmo::New<QoxAssembly>(segment, WithFragment{});
}

ZmoRef<QoxComponentInstance> QoxAssembly::Place(const ZmoRef<QoxComponent>& component,
                                                const ZuGeMatrix3d& position) {
  ZmoRef<QoxComponentDef> definition;
  for (const auto& [known, index] : definitions_)
    if (known && component && known.Peek()->GetComponent() == component) definition = known;
  if (!definition) definition = QoxComponentDef::Create(GetFragment(), component);
  if (!definition) return {};
  const auto instance =
      Zmo::New<QoxComponentInstance>(this, definition, position, ++definitions_[definition]);
  QoxBrowserUtil::MakeBrowserVisible(instance);
  return instance;
}

std::vector<ZmoRef<QoxComponentInstance>> QoxAssembly::GetInstances() const {
  return GetFragment().Peek()->GetNodesOf<QoxComponentInstance>();
}

ZmoRef<QoxComponentInstance> QoxAssembly::GetInstance(uint32_t id) const {
  return ZmoCast<QoxComponentInstance>(GetFragment().Peek()->GetNode(id));
}
