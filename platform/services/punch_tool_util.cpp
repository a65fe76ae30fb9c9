#include "platform/services/punch_tool_util.h"

#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/punch.h"
#include "platform/model/profiles/wire_set.h"

namespace {

class PunchToolUtil : public SvxPunchToolUtil, public ZmoStaticInterface {
 public:
  PunchToolUtil() : ZmoStaticInterface(kId) {}

  ZmoRef<QoxWire3d> GetPunchWire(const ZmoRef<QoxFeature>& feature) const override {
    return QoxPunchFeature::WireOf(feature);
  }
};

PunchToolUtil g_service;

}  // namespace

namespace SvxPunchTools {

std::vector<ZmoRef<QoxWire>> GetVisiblePunchWires(const ZmoRef<QoxPart>& part) {
  std::vector<ZmoRef<QoxWire>> wires;
  if (!part) return wires;
  const QoxFragment& fragment = *part.Peek()->GetFragment().Peek();
  // A derive keeps its punch wires in the one wire set that follows it.
  for (const auto& copier : fragment.GetNodesOf<QoxDerivedCopier>())
    if (const auto set = fragment.GetImmediateKindOfSuccessor<QoxWireSet>(copier))
      for (const auto& wire : set.Peek()->GetWires())
        if (wire) wires.push_back(wire);
  const SvxPunchToolUtil* tools = SvxPunchToolUtil::Get();
  if (!tools) return wires;
  for (const auto& feature : part.Peek()->GetAllFeatures()) {
    if (!feature.Peek()->IsUnsuppressed()) continue;
    // Only a punch that is withheld stays back; one that says nothing of it is offered.
    const auto info = feature.Peek()->FindAttribute<QoxTemplatePunchInfoAttr>();
    if (info && !info.Peek()->IsOffered()) continue;
    if (const auto wire = tools->GetPunchWire(feature)) wires.push_back(wire);
  }
  return wires;
}

}  // namespace SvxPunchTools
