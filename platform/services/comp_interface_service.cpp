/*
 * Provides the two Kuplet services of a document, one that reads and one that changes. Both are
 * thin layers over KupletStore, which finds everything through the registry of the component's
 * fragment and caches nothing, so a change made through one is seen at once through the other.
 * Lookups run from id to node to definition, and a nil or unknown id drops out as null at the
 * first step. New Kuplets are filled in first and then handed to Register, which makes them
 * findable.
 */
#include "platform/services/comp_interface_service.h"

#include <algorithm>

#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/interfaces/interface_registry.h"
#include "platform/model/parameters/real.h"

namespace {

using Definition = ZmoRef<QoxCompInterfaceDefinition>;
using Node = ZmoRef<QoxCompInterfaceConstraint>;

// Both services read and write the registry of one component's fragment.
class KupletStore {
 public:
  explicit KupletStore(const ZmoRef<QoxComponent>& component) : component_(component) {}

  ZmoRef<QoxFragment> Fragment() const {
    return component_ ? component_.Peek()->GetFragment() : nullptr;
  }
  ZmoRef<QoxCompInterfaceRegistry> Registry() const {
    return QoxCompInterfaceRegistry::Find(Fragment());
  }
  // A nil id stops before the registry is searched; the other lookups build on this one and
  // inherit that.
  Node NodeOf(const QoxInterfaceId& id) const {
    const auto registry = id.IsNil() ? nullptr : Registry();
    return registry ? registry.Peek()->FindInterface(id) : nullptr;
  }
  Definition DefinitionOf(const QoxInterfaceId& id) const {
    const Node node = NodeOf(id);
    return node ? node.Peek()->GetInterfaceDef() : nullptr;
  }
  // Null for a composite as well as for an unknown id, so geometry, values and options are
  // answered for atomic Kuplets only.
  ZmoRef<QoxAtomicInterfaceDef> AtomicOf(const QoxInterfaceId& id) const {
    return ZmoCast<QoxAtomicInterfaceDef>(DefinitionOf(id));
  }
  bool IsOurs(const ZmoRefBase& node) const {
    const auto found = ZmoCast<QoxNode>(node);
    return found && found.Peek()->GetFragment() == Fragment();
  }
  // The wanted id while it is free here; a new one otherwise.
  QoxInterfaceId FreeId(const QoxInterfaceId& wanted) const {
    // An id counts as taken once its Kuplet is registered, atomic or composite. If X is asked for
    // twice, the first Kuplet keeps X; by the second call NodeOf finds it, so that one gets a
    // fresh GUID.
    if (!wanted.IsNil() && !NodeOf(wanted)) return wanted;
    return QoxInterfaceId(WyxGUID::Create());
  }

  // Gives the definition its node, lists it last and shows it in the browser.
  Definition Register(const Definition& definition) {
    // Callers must set id, geometry, values and members beforehand, because the content sum is
    // computed from the definition as it stands here.
    const auto fragment = Fragment();
    const auto registry = QoxCompInterfaceRegistry::Ensure(fragment);
    const auto node = Zmo::New<QoxCompInterfaceConstraint>(fragment, fragment, definition);
    definition->SetNode(node);
    definition->SetContentSum(definition.Peek()->ComputeContentSum());
    registry->Append(node);
    // Name and browser label end up equal either way. A given name is put on the node before it is
    // shown; without one, the label that the node has once visible becomes the name.
    if (!definition.Peek()->GetName().empty()) node->SetBrowserLabel(definition.Peek()->GetName());
    QoxBrowserUtil::MakeBrowserVisible(node);
    if (definition.Peek()->GetName().empty()) definition->SetName(node.Peek()->GetBrowserLabel());
    return definition;
  }

  // Leaves out geometry and values, which the two callers treat differently, and does not register
  // the definition.
  ZmoRef<QoxAtomicInterfaceDef> NewAtomic(const QoxInterfaceData& data) const {
    const auto definition = Zmo::New<QoxAtomicInterfaceDef>(Fragment());
    definition->SetInterfaceId(FreeId(data.id));
    definition->SetName(data.name);
    definition->SetKind(data.kind);
    definition->SetAttribute(data.attribute);
    for (size_t i = 0; i < kQoxInterfaceValueCount; ++i) definition->SetOption(i, data.options[i]);
    definition->SetReferencePoint(data.reference_point);
    definition->SetFlip(data.flip);
    return definition;
  }

  // A parameter of this document with the value and unit of one that may be of another.
  ZmoRef<QoxReal> CopyOfValue(const ZmoRef<QoxReal>& value) const {
    // A value of this document is shared rather than copied, and null stays null.
    if (!value || IsOurs(value)) return value;
    const auto fragment = Fragment();
    const auto copy = Zmo::New<QoxReal>(fragment, fragment, value.Peek()->GetValue(),
                                        value.Peek()->GetUnitType());
    // The copy takes the next free dimension name of this document's variables instead of the name
    // it had at its source.
    copy->SetName(fragment->Variables().NextDimensionName());
    return copy;
  }

 private:
  ZmoRef<QoxComponent> component_;
};

// The store is a private base, so its helpers stay out of reach of those who hold the service.
class QueryService : public SvxQueryCompInterface, KupletStore {
 public:
  using KupletStore::KupletStore;

  Definition FindInterfaceDefinition(const QoxInterfaceId& id) const override {
    return DefinitionOf(id);
  }
  // Appends to the caller's list without clearing it. With a composite C of A and B and a lone D,
  // the call without members gives C and D, and with members all four, in registry order.
  void GetAllInterfaceIds(QoxInterfaceIds& ids, bool with_members) const override {
    const auto registry = Registry();
    if (!registry) return;
    for (const auto& node : registry.Peek()->GetInterfaces()) {
      const QoxInterfaceId id = node.Peek()->GetInterfaceId();
      ZmoRef<QoxCompositeInterfaceDef> parent;
      // The parent is fetched only to learn whether there is one; a node without a definition is
      // still listed.
      if (const auto definition = DefinitionOf(id);
          !with_members && definition && definition.Peek()->GetParentDefinition(parent))
        continue;
      ids.push_back(id);
    }
  }
  bool CheckInterface(const Definition& definition, QoxInterfaceId& id) const override {
    if (!definition || !IsOurs(definition.Peek()->GetNode())) return false;
    // The id is set before the geometry is judged, so a Kuplet of this document with unhealthy
    // geometry gives false but still fills it in.
    id = definition.Peek()->GetInterfaceId();
    const auto atomic = ZmoCast<QoxAtomicInterfaceDef>(definition);
    // Composites and lightweight Kuplets have no geometry of their own to check.
    if (!atomic || atomic.Peek()->IsLightweight()) return true;
    const auto& geometry = atomic.Peek()->GetRDGeometry();
    return geometry && geometry.Peek()->IsHealthy() && !geometry.Peek()->IsNull();
  }
  Node GetInterfaceNode(const QoxInterfaceId& id) const override { return NodeOf(id); }
  std::wstring GetInterfaceName(const QoxInterfaceId& id) const override {
    const auto definition = DefinitionOf(id);
    return definition ? definition.Peek()->GetName() : std::wstring();
  }
  uint32_t GetInterfaceAttribute(const QoxInterfaceId& id) const override {
    const auto definition = DefinitionOf(id);
    return definition ? definition.Peek()->GetAttribute() : 0;
  }
  QoxInterfaceKind GetInterfaceType(const QoxInterfaceId& id) const override {
    const auto definition = DefinitionOf(id);
    return definition ? definition.Peek()->GetKind() : QoxInterfaceKind::kMate;
  }
  bool GetKeptFlag(const QoxInterfaceId& id) const override {
    const auto definition = DefinitionOf(id);
    return definition && definition.Peek()->IsKept();
  }
  bool IsLightweight(const QoxInterfaceId& id) const override {
    const auto definition = DefinitionOf(id);
    return definition && definition.Peek()->IsLightweight();
  }
  ZmoRef<QoxGeometry3> GetInterfaceGeometry(const QoxInterfaceId& id) const override {
    const auto atomic = AtomicOf(id);
    return atomic ? atomic.Peek()->GetRDGeometry() : nullptr;
  }
  ZmoRef<QoxReal> GetValueParameter(const QoxInterfaceId& id, size_t index) const override {
    const auto atomic = AtomicOf(id);
    return atomic && index < kQoxInterfaceValueCount ? atomic.Peek()->GetValues()[index] : nullptr;
  }
  bool GetOption(const QoxInterfaceId& id, size_t index) const override {
    const auto atomic = AtomicOf(id);
    return atomic && index < kQoxInterfaceValueCount && atomic.Peek()->GetOptions()[index];
  }
  // Appends in member order. If C holds A and D, and D is a composite of B and E, the nested call
  // gives A, B, E and the plain one A, D. A member id that is no longer known counts as kMate, so
  // it is listed as it is.
  void GetMemberIds(const QoxInterfaceId& id, QoxInterfaceIds& members,
                    bool nested) const override {
    const auto composite = ZmoCast<QoxCompositeInterfaceDef>(DefinitionOf(id));
    if (!composite) return;
    for (const auto& member : composite.Peek()->GetMemberIds()) {
      if (nested && GetInterfaceType(member) == QoxInterfaceKind::kComposite)
        GetMemberIds(member, members, nested);
      else
        members.push_back(member);
    }
  }
};

class ManageService : public SvxManageCompInterface, KupletStore {
 public:
  using KupletStore::KupletStore;

  Definition CreateInterface(const QoxInterfaceData& data) override {
    // Everything is checked before anything is made, so a refusal leaves the document unchanged.
    // Single values may be null, but the geometry may not.
    if (!Fragment() || !data.geometry || !IsOurs(data.geometry)) return {};
    for (const auto& value : data.values)
      if (value && !IsOurs(value)) return {};
    const auto definition = NewAtomic(data);
    definition->SetGeometry(data.geometry);
    for (size_t i = 0; i < kQoxInterfaceValueCount; ++i) definition->SetValue(i, data.values[i]);
    return Register(definition);
  }

  // The geometry in the data is ignored, and `created` is left alone on failure. Composites are
  // refused because their members cannot be expressed by an atomic definition.
  bool CreateInterfaceFromData(const QoxInterfaceData& data, Definition& created) override {
    if (!Fragment() || data.kind == QoxInterfaceKind::kComposite) return false;
    const auto definition = NewAtomic(data);
    // The flag is what lets CheckInterface accept the Kuplet without geometry.
    definition->SetLightweight(true);
    for (size_t i = 0; i < kQoxInterfaceValueCount; ++i)
      definition->SetValue(i, CopyOfValue(data.values[i]));
    created = Register(definition);
    return true;
  }

  Definition CreateCompositeInterface(const std::wstring& name, const QoxInterfaceIds& members,
                                      const QoxInterfaceId& wanted_id) override {
    if (!Fragment()) return {};
    QoxInterfaceIds kept;
    // Keeps the first of each known id: A, nil, A, B becomes A, B. The composite is made even when
    // nothing is left.
    for (const auto& member : members)
      if (DefinitionOf(member) && std::ranges::count(kept, member) == 0) kept.push_back(member);
    const auto composite = Zmo::New<QoxCompositeInterfaceDef>(Fragment());
    composite->SetInterfaceId(FreeId(wanted_id));
    composite->SetName(name);
    composite->SetMemberIds(kept);
    // The parent link is what hides the members from GetAllInterfaceIds when it is asked without
    // members.
    for (const auto& member : kept) DefinitionOf(member)->SetParentDefinition(composite);
    return Register(composite);
  }

  Definition FindInterface(const QoxInterfaceId& id) const override { return DefinitionOf(id); }

  // Deleting a composite spares its members. Their parent link is cleared first, so that they are
  // listed in their own right again; ids that no longer resolve are passed over.
  void DeleteInterface(const QoxInterfaceId& id) override {
    const Node node = NodeOf(id);
    if (!node) return;
    if (const auto composite = ZmoCast<QoxCompositeInterfaceDef>(node.Peek()->GetInterfaceDef()))
      for (const auto& member : composite.Peek()->GetMemberIds())
        if (const auto definition = DefinitionOf(member)) definition->SetParentDefinition({});
    Zmo::Destroy(node);
  }

  // An empty name is ignored. Definition and label are changed together to keep them equal, as
  // Register left them.
  void RenameInterface(const QoxInterfaceId& id, const std::wstring& name) override {
    const Node node = NodeOf(id);
    if (!node || name.empty()) return;
    node.Peek()->GetInterfaceDef()->SetName(name);
    node->SetBrowserLabel(name);
  }
  void SetKeptFlag(const QoxInterfaceId& id, bool kept) override {
    if (const auto definition = DefinitionOf(id)) definition->SetKept(kept);
  }
  void SetDerived(const QoxInterfaceId& id, bool derived) override {
    if (const auto definition = DefinitionOf(id)) definition->SetDerived(derived);
  }
  void SetInterfaceAttribute(const QoxInterfaceId& id, uint32_t attribute) override {
    if (const auto definition = DefinitionOf(id)) definition->SetAttribute(attribute);
  }

  bool MoveInterface(const QoxInterfaceId& id, const QoxInterfaceId& anchor, bool before) override {
    const Node node = NodeOf(id);
    const Node at = NodeOf(anchor);
    const auto registry = Registry();
    // The registry decides: when it refuses the move, the browser is not touched.
    if (!registry || !registry->Move(node, at, before)) return false;
    // The browser follows only if it shows both nodes, and its result is dropped because the
    // registry order already stands.
    if (QoxBrowserUtil::IsInBrowser(node) && QoxBrowserUtil::IsInBrowser(at))
      (void)QoxBrowserUtil::DoReorderSurgery(
          node, at, before ? QoxBrowserUtil::kBefore : QoxBrowserUtil::kAfter);
    return true;
  }

  void RefreshInterface(const QoxInterfaceId& id) override {
    const Node node = NodeOf(id);
    if (!node) return;
    node.Peek()->GetInterfaceDef()->BumpVersion();
    node->MarkEdited();
  }
};

const SvxDocumentOffer kOffers[] = {
    {SvxQueryCompInterface::kId, [](const auto& of) { return std::make_shared<QueryService>(of); }},
    {SvxManageCompInterface::kId,
     [](const auto& of) { return std::make_shared<ManageService>(of); }},
};

}  // namespace
