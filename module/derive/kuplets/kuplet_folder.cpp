#include "module/derive/kuplets/kuplet_folder.h"

#include <algorithm>

#include "module/derive/kuplets/kuplet_drivers.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/comp_node.h"
#include "module/derive/tree/component/comp_src_key.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/collector.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/parameters/real.h"
#include "platform/services/browser_service.h"
#include "platform/services/comp_interface_service.h"

TVQO_DEFINE(QoxDerivedKupletFolderKeyBuilder, "{907EAD2B-DE4C-47DF-9A71-EF1B8E3CF77D}");

namespace {

constexpr char kSource[] = "Derived/Kuplets";

using KupletKeys = std::vector<ZmoRef<QoxKupletKeyBuilder>>;

KupletKeys KupletKeysOf(const QoxDerivedFolderKeyBuilder& folder) {
  KupletKeys keys;
  for (const auto& leaf : folder.GetLeafKeys())
    if (auto kuplet = ZmoCast<QoxKupletKeyBuilder>(leaf)) keys.push_back(std::move(kuplet));
  return keys;
}

// The source key of the occurrence whose document holds the geometry: the component's own, or else
// the first occurrence below it of that document.
const TvxDerivedCompSrcKey& OccurrenceKeyOf(const ZmoRef<QoxGeometry3>& geometry,
                                            const TvxDerivedCompSrcKey& component) {
  const auto holder = geometry.Peek()->GetFragment().Peek()->GetContainer();
  if (!holder || component.GetSrcComp() == holder) return component;
  for (TvxDerCompNodeIterator it(component.GetParent(), true); !it.IsDone(); ++it)
    if (const auto* key = dynamic_cast<const TvxDerivedCompSrcKey*>(it.GetKey());
        key && key->GetSrcComp() == holder)
      return *key;
  return component;
}

const TvxDerivedCompSrcKey* ComponentKeyAbove(const HlxBaseDerivedNode* node) {
  const auto* component =
      node ? dynamic_cast<const TvxDerCompMultiNode*>(node->GetParent()) : nullptr;
  return component ? component->GetCompKey() : nullptr;
}

}  // namespace

// A composite comes after the Kuplets it groups, so that it takes their targets rather than
// copying them again.
bool QoxDerivedKupletFolderKeyBuilder::OnGetComputeOrder(const QoxDerivedEnts& children,
                                                         QoxDerivedEnts& order) {
  const auto first = order.insert(order.end(), children.begin(), children.end());
  std::ranges::stable_partition(first, order.end(), [](const ZmoRef<QoxBaseDerivedEnt>& child) {
    const auto kuplet = ZmoCast<QoxKupletKeyBuilder>(child.Peek()->GetSrcInfo());
    const SvxQueryCompInterface* query = kuplet ? kuplet.Peek()->SrcQuery() : nullptr;
    return !query || query->GetInterfaceType(kuplet.Peek()->GetEffectiveSrcId()) !=
                         QoxInterfaceKind::kComposite;
  });
  if (const auto collector = GetDerCollector())
    for (auto child = first; child != order.end(); ++child) collector->AddForDelayedCompute(*child);
  return true;
}

bool QoxDerivedKupletFolderKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node,
                                                         QoxNodeSet& nodes) {
  const TvxDerivedCompSrcKey* component = ComponentKeyAbove(node);
  const auto ent = GetMultiEnt();
  if (!component || !ent) return QoxDerivedFolderKeyBuilder::OnPostSynchronize(node, nodes);
  const bool is_excluded = node->IsExcluded();
  for (const auto& child : QoxDerivedEnts(ent.Peek()->GetChildren())) {
    const auto kuplet = child ? ZmoCast<QoxKupletKeyBuilder>(child.Peek()->GetSrcInfo()) : nullptr;
    if (!kuplet) continue;
    const QoxInterfaceId id = kuplet.Peek()->GetEffectiveSrcId();
    const SvxQueryCompInterface* query = kuplet.Peek()->SrcQuery();
    std::vector<ZmoRef<QoxDerivedKeyBuilder>> drivers;
    CollectKupletDriverKeyBuilders(*kuplet.Peek(), query, id, drivers);
    if (kuplet.Peek()->GetTrgNode() && drivers.empty()) {
      // Nothing that the Kuplet stands on is derived any more: it is built again.
      if (is_excluded) {
        child->Destroy(true);
        continue;
      }
      QoxNodeSet doomed;
      doomed.Add(kuplet.Peek()->GetTrgNode());
      QoxFeatureUtil::DeleteNodes(doomed);
      kuplet->SetTrgId({});
      kuplet->SetTrgNode(nullptr);
    }
    const SvxQueryCompInterface* target = kuplet.Peek()->TrgQuery();
    const QoxInterfaceId& target_id = kuplet.Peek()->GetTrgId();
    const bool is_lightweight = !target_id.IsNil() && target && target->IsLightweight(target_id);
    if (!is_lightweight && query && !AddDependentObjs(id, *query, *component, nodes)) {
      // The user is told which Kuplet holds the derive back.
      (void)WyxResult::PostResultN(TvxMessage::kKupletCannotBeDerived, kSource,
                                   {query->GetInterfaceName(id)});
      return false;
    }
  }
  return QoxDerivedFolderKeyBuilder::OnPostSynchronize(node, nodes);
}

bool QoxDerivedKupletFolderKeyBuilder::AddDependentObjs(const QoxInterfaceId& id,
                                                        const SvxQueryCompInterface& query,
                                                        const TvxDerivedCompSrcKey& component,
                                                        QoxNodeSet& nodes) {
  if (query.GetInterfaceType(id) == QoxInterfaceKind::kComposite) {
    QoxInterfaceIds members;
    query.GetMemberIds(id, members, true);
    return std::ranges::all_of(members, [&](const QoxInterfaceId& member) {
      return AddDependentObjs(member, query, component, nodes);
    });
  }
  for (size_t i = 0; i < kQoxInterfaceValueCount; ++i)
    if (const auto value = query.GetValueParameter(id, i);
        value && !AddDependency(value, component, nodes))
      return false;
  // A Kuplet stands on a geometry that a constraint defines; a derive cannot take one without.
  const auto geometry = query.GetInterfaceGeometry(id);
  if (!geometry || !DefiningConstraintOf(geometry)) return false;

  // The occurrence whose document holds the geometry derives what the geometry stands on, and is
  // derived itself first when the derive does not hold it yet.
  const auto owner = FindParentKeyBuilder<QoxDerivedCompKeyBuilder>();
  if (!owner) return false;
  const TvxDerivedCompSrcKey& occurrence_key = OccurrenceKeyOf(geometry, component);
  auto occurrence = owner.Peek()->FindCompKeyOf(occurrence_key.GetSrcPath());
  if (!occurrence) occurrence = owner->AddObj(&occurrence_key);

  // A solid that the user left out stays out, as it would change the part's volume: the Kuplet is
  // made from its own data then. Sketches, work features and surfaces come along.
  const auto driver = KupletDriverOf(geometry);
  const auto body = ZmoCast<QoxBody>(driver);
  if (!driver || !occurrence || (body && body.Peek()->GetType() == Gyx::BodyType::kSolid))
    return true;
  return AddDriver(driver, occurrence, occurrence_key, nodes);
}

// Derives the driver in its occurrence when the derive does not hold it yet, and marks it so; the
// driver comes back when it was excluded, and so do the objects above it up to the first that the
// derive has built. An origin plane, axis or point that the source does not offer is taken all the
// same. False when the driver should be derived and cannot be.
bool QoxDerivedKupletFolderKeyBuilder::AddDriver(const ZmoRef<QoxNode>& driver,
                                                 const ZmoRef<QoxDerivedCompKeyBuilder>& occurrence,
                                                 const TvxDerivedCompSrcKey& occurrence_key,
                                                 QoxNodeSet& nodes) {
  if (occurrence.Peek()->FindSrcKeyOf(driver)) return true;
  if (const TvxDerivedObjSrcKey* key = occurrence_key.FindSrcKeyOf(driver)) {
    const auto added = occurrence->AddObj(key);
    if (!added) return false;
    added->SetDerivedByDep(true);
    for (ObjKey walked = added; walked && !walked.Peek()->GetTrgNode();
         walked = walked.Peek()->FindParentKeyBuilder<QoxDerivedObjKeyBuilder>()) {
      const TvxDerivedObjSrcKey* own = occurrence_key.FindSrcKeyOf(walked.Peek()->GetSrcNode());
      if (!own || !own->GetParent() || !own->GetParent()->IsExcluded()) continue;
      walked->SetDerivedByDep(true);
      if (!walked->OnPostSynchronize(own->GetParent(), nodes)) return false;
    }
    return true;
  }
  const auto origin = ZmoCast<QoxGeometry3>(driver);
  auto* holder = dynamic_cast<TvxDerCompMultiNode*>(occurrence_key.GetParent());
  if (!origin || !origin.Peek()->IsGeomFlagOn(QoxGeomFlag::kOrigin) || !holder) return true;
  const TvxDerivedObjSrcKey* made = holder->AddSrcKey(driver);
  if (!made) return false;
  const auto added = occurrence->AddObj(made);
  if (!added) {
    made->GetParent()->GetParent()->RemoveNode(made->GetParent());
    return false;
  }
  added->SetDerivedByDep(true);
  return added->OnPostSynchronize(made->GetParent(), nodes);
}

// Derives the object when the derive does not hold it yet, and marks it so; an excluded object
// comes back. False when it should be derived and cannot be.
bool QoxDerivedKupletFolderKeyBuilder::AddDependency(const ZmoRef<QoxNode>& object,
                                                     const TvxDerivedCompSrcKey& component,
                                                     QoxNodeSet& nodes) {
  const auto owner = FindParentKeyBuilder<QoxDerivedCompKeyBuilder>();
  if (!owner) return false;
  if (owner.Peek()->FindSrcKeyOf(object)) return true;
  // What the source does not offer cannot be derived, and the Kuplet would have no value.
  const TvxDerivedObjSrcKey* key = component.FindSrcKeyOf(object);
  const ObjKey added = key ? owner->AddObj(key) : ObjKey();
  if (!added) return false;
  added->SetDerivedByDep(true);
  if (key->GetParent() && key->GetParent()->IsExcluded())
    return added->OnPostSynchronize(key->GetParent(), nodes);
  return true;
}

bool QoxDerivedKupletFolderKeyBuilder::OnNotifPostCompute(const ObjKey& object,
                                                          QoxComputeContext* context) {
  const auto ent = GetMultiEnt();
  const auto child = ZmoCast<QoxKupletKeyBuilder>(object);
  const auto component = FindParentKeyBuilder<QoxDerivedCompKeyBuilder>();
  if (!ent || ent.Peek()->GetChildren().size() < 2 || !child || !component)
    return QoxDerivedFolderKeyBuilder::OnNotifPostCompute(object, context);
  const SvxQueryCompInterface* source = child.Peek()->SrcQuery();
  const SvxQueryCompInterface* target = child.Peek()->TrgQuery();
  SvxManageCompInterface* manage = child.Peek()->TrgManage();
  const QoxInterfaceId& moved = child.Peek()->GetTrgId();
  if (!source || !target || !manage || moved.IsNil())
    return QoxDerivedFolderKeyBuilder::OnNotifPostCompute(object, context);

  // Members too: a Kuplet derived on its own keeps its place once the source groups it.
  QoxInterfaceIds source_ids, target_ids;
  source->GetAllInterfaceIds(source_ids, true);
  target->GetAllInterfaceIds(target_ids, true);
  const auto derived_target = [&](const QoxInterfaceId& id) {
    const auto key = ZmoCast<QoxKupletKeyBuilder>(
        component.Peek()->FindSrcKeyOf(source->GetInterfaceNode(id), FolderType::kKuplets));
    return key && key.Peek()->HasTargetObj() ? key.Peek()->GetTrgId() : QoxInterfaceId();
  };
  // Absent, or with no target to move: nothing moves.
  const auto position = std::ranges::find(source_ids, child.Peek()->GetEffectiveSrcId());
  if (position == source_ids.end())
    return QoxDerivedFolderKeyBuilder::OnNotifPostCompute(object, context);

  bool has_moved = false;
  // After the nearest derived predecessor, unless it is there already.
  for (auto before = position; before != source_ids.begin();) {
    const QoxInterfaceId anchor = derived_target(*--before);
    if (anchor.IsNil()) continue;
    const auto at = std::ranges::find(target_ids, anchor);
    if (at != target_ids.end() && std::next(at) != target_ids.end() && *std::next(at) != moved)
      has_moved = manage->MoveInterface(moved, anchor, false);
    break;
  }
  // Else before the nearest derived successor, unless it is there already.
  for (auto after = std::next(position); !has_moved && after != source_ids.end(); ++after) {
    const QoxInterfaceId anchor = derived_target(*after);
    if (anchor.IsNil()) continue;
    const auto at = std::ranges::find(target_ids, anchor);
    if (at != target_ids.end() && (at == target_ids.begin() || *std::prev(at) != moved))
      manage->MoveInterface(moved, anchor, true);
    break;
  }
  return QoxDerivedFolderKeyBuilder::OnNotifPostCompute(object, context);
}

void QoxDerivedKupletFolderKeyBuilder::DeleteLWKuplets() {
  const auto component = GetTrgComp();
  const SvxQueryCompInterface* query = component ? SvxQueryCompInterface::Of(component) : nullptr;
  SvxManageCompInterface* manage = component ? SvxManageCompInterface::Of(component) : nullptr;
  if (!query || !manage) return;
  for (const auto& kuplet : KupletKeysOf(*this)) {
    const QoxInterfaceId id = kuplet.Peek()->GetTrgId();
    if (!query->IsLightweight(id)) continue;
    manage->DeleteInterface(id);
    kuplet->SetTrgId({});
    kuplet->SetTrgNode(nullptr);
    kuplet.Peek()->GetParent()->Destroy(true);
  }
}

ZmoRef<QoxKupletKeyBuilder> QoxDerivedKupletFolderKeyBuilder::FindObjKey(
    const QoxInterfaceId& id) const {
  const auto ent = GetMultiEnt();
  if (!ent || id.IsNil()) return {};
  for (const auto& child : ent.Peek()->GetChildren())
    if (const auto kuplet = ZmoCast<QoxKupletKeyBuilder>(child.Peek()->GetSrcInfo());
        kuplet && kuplet.Peek()->GetEffectiveSrcId() == id)
      return kuplet;
  return {};
}

void QoxDerivedKupletFolderKeyBuilder::GetKupletIds(QoxInterfaceIds& ids, bool of_sources) const {
  for (const auto& kuplet : KupletKeysOf(*this)) {
    const QoxInterfaceId id =
        of_sources ? kuplet.Peek()->GetEffectiveSrcId() : kuplet.Peek()->GetTrgId();
    if (!id.IsNil()) ids.push_back(id);
  }
}

bool TvxDerivedKupletFolderSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                            const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!key_builder) key_builder = Zmo::New<QoxDerivedKupletFolderKeyBuilder>(ent, ent);
  return TvxDerivedFolderSrcKey::OnCreate(key_builder, ent);
}

bool TvxDerKupletFolderMultiNode::OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const auto kuplet = ent ? ZmoCast<QoxKupletKeyBuilder>(ent.Peek()->GetSrcInfo()) : nullptr;
  const auto source = kuplet ? kuplet.Peek()->GetSrcNode() : nullptr;
  const SvxManageCompInterface* manage = source ? SvxManageCompInterface::Of(source) : nullptr;
  const auto definition =
      manage ? manage->FindInterface(kuplet.Peek()->GetEffectiveSrcId()) : nullptr;
  ZmoRef<QoxCompositeInterfaceDef> parent;
  if (definition && definition.Peek()->GetParentDefinition(parent)) return true;
  return TvxDerFolderMultiNode::OnCreateChildren(ent);
}

void CollectComponentKuplets(const ZmoRef<QoxComponent>& component, QoxNodes& nodes) {
  const SvxBrowserUtil* browser = component ? SvxBrowserUtil::Of(component) : nullptr;
  if (!browser) return;
  const QoxNodes kuplets = browser->GetDerivableNodes().kuplets;
  nodes.insert(nodes.end(), kuplets.begin(), kuplets.end());
}
