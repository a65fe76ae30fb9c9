// Migrators that bring the maps of an old derived-part copier into the form that its rebuild
// reads: maps by source node into maps by node id, the ids of its Kuplets, its single body, and
// the definition of its source. They run before the rebuild, which destroys the packet.
#include "module/derive/bodies/features/initializer_replacement.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/resources/message_ids.h"
#include "module/storage/migration_plan.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_template.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/instance.h"
#include "platform/model/interfaces/comp_interface.h"
#include "platform/model/parameters/real.h"
#include "platform/services/comp_interface_service.h"

namespace {

constexpr const char* kSource = "Derived/DerivedPart";
// The copier's Kuplets were to be found again in the document.
constexpr uint32_t kKupletsToFindFlag = 0x4000000;
// The source node of the single body of the oldest layout.
constexpr uint32_t kSingleBodySourceId = 2;

void Enter(QoxDPRearchPacket& packet, const QoxInterfaceId& id) {
  packet.Kuplets.emplace(id, QoxDerivedKupletTarget{id, 0});
}

// The Kuplet that stands on a parameter: its node, or that of the composite that holds it.
ZmoRef<QoxCompInterfaceConstraint> KupletOn(const ZmoRef<QoxReal>& parameter) {
  const auto fragment = parameter->GetFragment();
  for (const auto& node : fragment->GetImmediateDependents(parameter)) {
    auto kuplet = ZmoCast<QoxCompInterfaceConstraint>(node);
    const auto definition = kuplet ? kuplet->GetInterfaceDef() : nullptr;
    ZmoRef<QoxCompositeInterfaceDef> composite;
    if (definition && definition->GetParentDefinition(composite) && composite)
      kuplet = composite->GetNode();
    if (kuplet) return kuplet;
  }
  return {};
}

template <typename Map>
void ById(const Map& by_node, std::map<uint32_t, typename Map::mapped_type>& by_id) {
  for (const auto& [source, derived] : by_node)
    if (source) by_id.emplace(source->GetNodeId(), derived);
}

class QoxDerivedPartRemoveReferencesMigrator : public ZmoSegmentMigrator {
 public:
  QoxDerivedPartRemoveReferencesMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDerivedPartRemoveReferencesMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto copier = ZmoCast<QoxDerivedPartCopier>(context->Object(i));
      auto* packet = copier ? QoxDPRearchPacket::get(copier, false) : nullptr;
      if (!packet) continue;
      ById(packet->SrcObjects, packet->Objects);
      ById(packet->SrcSketchInfos, packet->SketchInfos);
      ById(packet->SrcSketchGeoms, packet->SketchGeoms);
      ById(packet->SrcSketches3d, packet->Sketches3d);
      ById(packet->SrcSketch3dGeoms, packet->Sketch3dGeoms);
      if (!copier->IsFlagOn(kKupletsToFindFlag)) continue;
      for (const auto& [source, derived] : packet->SrcObjects)
        if (const auto parameter = ZmoCast<QoxReal>(derived))
          if (const auto kuplet = KupletOn(parameter)) Enter(*packet, kuplet->GetInterfaceId());
    }
  }
};

class QoxDPKupletsMigrator : public ZmoSegmentMigrator {
 public:
  QoxDPKupletsMigrator() : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDPKupletsMigrator")) {}

  // Only the Kuplets that follow this copier, where the release before took those of any.
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto copier = ZmoCast<QoxDerivedPartCopier>(context->Object(i));
      auto* packet =
          copier && copier->GetDerivedPart() ? QoxDPRearchPacket::get(copier, false) : nullptr;
      const auto* query = copier ? SvxQueryCompInterface::Of(copier) : nullptr;
      if (!packet || !query) continue;
      QoxInterfaceIds ids;
      query->GetAllInterfaceIds(ids, false);
      const auto fragment = copier->GetFragment();
      for (const QoxInterfaceId& id : ids) {
        const auto kuplet = query->GetInterfaceNode(id);
        if (kuplet && fragment->GetFirstTypePredecessor<QoxDerivedPartCopier>(kuplet) == copier)
          Enter(*packet, id);
      }
    }
  }
};

// The oldest layout had one derived body, which the source's second node made.
class QoxDPBodiesMigrator : public ZmoSegmentMigrator {
 public:
  QoxDPBodiesMigrator() : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDPBodiesMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto copier = ZmoCast<QoxDerivedPartCopier>(context->Object(i));
      auto* packet = copier ? QoxDPRearchPacket::get(copier, false) : nullptr;
      if (!packet) continue;
      const auto part = copier->GetDerivedPart();
      if (part) part->SetMergeFacesFlag(false);
      const auto body = ZmoCast<QoxBody>(packet->SingleBody);
      if (!body) continue;
      packet->Bodies.emplace(kSingleBodySourceId, body);
      const auto initializer = part ? InitializerOf(part) : nullptr;
      if (!initializer) continue;
      copier->SetMSB(true);
      // An initializer of a working body that is not of that layout is left as it is.
      if (packet->WorkingBodyMode &&
          !QoxDerivedBodyUtil::SplitWorkSurfaceInitializer(initializer, body, part))
        continue;
      if (!packet->WorkingBodyMode)
        (void)QoxDerivedBodyUtil::ReplaceBodyInitializer(initializer, body, part);
      initializer->GetFragment()->DependencyChange(initializer);
    }
  }

 private:
  static ZmoRef<QoxFeature> InitializerOf(const ZmoRef<QoxDerivedPart>& part) {
    for (const auto& node : part->GetFragment()->GetImmediateDependencies(part)) {
      const auto feature = ZmoCast<QoxFeature>(node);
      const WyxGUID type = feature ? feature->GetTemplateGUID() : WyxGUID();
      if (type == QoxBodyInitializer::g_guid || type == QoxWorkBodyInitializer::g_guid)
        return feature;
    }
    return {};
  }
};

// The first layout kept an instance of the source's component template where a definition of the
// source stands today. The template makes that definition; a derive whose template cannot, because
// its source is gone, keeps what it made and stops following its source, saying so.
class QoxDerivedPartCopierMigrator : public ZmoSegmentMigrator {
 public:
  QoxDerivedPartCopierMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDerivedPartCopierMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const ZmoRef<> object = context->Object(i);
      if (!object) continue;
      Zmo::DecrementUnsafeCount(object);
      const auto copier = ZmoCast<QoxDerivedPartCopier>(object);
      auto* packet = copier ? QoxDPRearchPacket::get(copier, false) : nullptr;
      if (!packet || !packet->CompDefSource) continue;
      const auto instance = ZmoCast<QoxInstance>(packet->CompDefSource);
      const auto of = instance ? ZmoCast<QoxComponentTemplate>(instance->GetTemplate()) : nullptr;
      const auto definition = of ? of->NewComponentDef(instance->GetFragment()) : nullptr;
      Zmo::Destroy(std::exchange(packet->CompDefSource, {}));
      copier->SetCompDef(definition);
      if (definition) continue;
      if (const auto part = copier->GetDerivedPart()) {
        part->SetLinkBroken();
        part->AddFailure(part->GetLabel(), WyxResult::PostResultN(TvxMessage::kOldDeriveNotRebuilt,
                                                                  kSource, {part->GetLabel()}));
      }
    }
  }
};

QoxDerivedPartRemoveReferencesMigrator g_reference_maps;
QoxDPKupletsMigrator g_kuplets;
QoxDPBodiesMigrator g_single_bodies;
QoxDerivedPartCopierMigrator g_component_instances;

}  // namespace
