/*
 * Builds the branch of the definition tree that stands for one source component. A node gets its
 * source key, is put under its parent and receives its folders; Setup later lists the derivable
 * objects and has AddSrcKey put a node with its key into the folder of each. Folders are looked up
 * through the component's source key, so that key has to be in place before a folder is built. The
 * virtual On hooks supply the keys, nodes, objects and folders, while the methods that call them
 * fix the order of the steps.
 */
#include "module/derive/tree/component/comp_node.h"

#include <algorithm>

#include "module/derive/tree/component/derivable_kinds.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/root/root_node.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/parameters/parameter_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/services/browser_service.h"
#include "platform/services/comp_interface_service.h"

namespace {

using enum FolderType;

constexpr FolderType kFoldersOfAPart[] = {kSolidBodies, kSurfaceBodies, kBlocks,  kWorkGeometry,
                                          kSketches,    k3dSketches,    kKuplets, kPunches};
constexpr FolderType kStandingParameterFolders[] = {kModelParameters, kUserParameters,
                                                    kReferenceParameters, kExternalParameters};

std::wstring NameOf(const ZmoRef<QoxNode>& object) {
  if (const auto parameter = ZmoCast<QoxScalar>(object)) return parameter.Peek()->GetName();
  return object.Peek()->GetBrowserLabel();
}

}  // namespace

TvxDerCompMultiNode* TvxDerCompMultiNode::AddTo(HlxMultiDerivedNode& parent,
                                                std::unique_ptr<TvxDerCompMultiNode> node,
                                                const ZmoRef<QoxComponent>& component,
                                                const QoxPassiveOccPath& path) {
  if (!node || !component) return nullptr;
  // A node that arrives with a key keeps it, and `path` is then not written into that key; it only
  // reaches Initialize.
  if (!node->GetCompKey()) {
    std::unique_ptr<TvxDerivedCompSrcKey> key;
    if (!node->OnCreateSrcKey(key)) return nullptr;
    key->SetSrcPath(path);
    node->SetSrcInfo(std::move(key));
  }
  // Ownership moves to the parent in the next step, so the plain pointer and the child count are
  // taken first. An unchanged count is how a refused node is noticed.
  TvxDerCompMultiNode* const added = node.get();
  const size_t before = parent.GetChildCount();
  if (parent.AddNode(std::move(node)) == before) return nullptr;
  if (added->Initialize(component, path)) return added;
  parent.RemoveNode(added);
  return nullptr;
}

bool TvxDerCompMultiNode::CreateOwnSrcKey() {
  if (GetCompKey()) return true;
  // Unlike AddTo, this sets no path. A key left as the default hook makes it has an empty path and
  // so stands for the source root.
  std::unique_ptr<TvxDerivedCompSrcKey> key;
  if (!OnCreateSrcKey(key) || !key) return false;
  SetSrcInfo(std::move(key));
  return true;
}

bool TvxDerCompMultiNode::Initialize(const ZmoRef<QoxComponent>&, const QoxPassiveOccPath&) {
  // No objects are known yet, so the folder for reference-document parameters is not made here;
  // Setup builds the folders again with the list at hand.
  OnBuildFolders(nullptr);
  return true;
}

bool TvxDerCompMultiNode::Setup() {
  if (set_up_) return true;
  QoxNodes objects;
  if (!OnGetDerivableEnts(objects)) return false;
  // Has to come before the loop, because AddSrcKey only looks a folder up and drops an object
  // whose folder is missing.
  OnBuildFolders(&objects);
  // Read once, before objects are added, so that all of them start alike whatever the additions do
  // to this node's own state.
  const DerivedState state =
      GetState() == DerivedState::kMixed ? DerivedState::kExcluded : GetState();
  for (const auto& object : objects)
    if (const TvxDerivedObjSrcKey* key = AddSrcKey(object)) key->GetParent()->SetState(state);
  // Set only at the end: when the listing fails, the node stays open for another Setup. An object
  // that gets no key does not count as a failure.
  set_up_ = true;
  return true;
}

TvxDerivedObjSrcKey* TvxDerCompMultiNode::AddSrcKey(const ZmoRef<QoxNode>& object) {
  HlxMultiDerivedNode* folder = object ? OnGetFolderOf(object) : nullptr;
  std::unique_ptr<HlxBaseDerivedNode> node;
  std::unique_ptr<HlxDerivedSrcKey> key;
  // The order of the tests matters. A null object has no folder, so the chain stops before
  // OnCreateSubNode, which reads the object's name. When the key fails, the node made just before
  // it is destroyed on return.
  if (!folder || !OnCreateSubNode(object, node) || !OnCreateSubSrcKey(object, key)) return nullptr;
  HlxBaseDerivedNode* added = folder->Add(std::move(node), std::move(key));
  // The block instances of a sketch stand under its node.
  const auto sketch = ZmoCast<QoxPlanarSketch>(object);
  // Stays null when the folder refused the node, so no block instances are added then.
  auto* holder = dynamic_cast<HlxMultiDerivedNode*>(added);
  if (holder && sketch && !ZmoIs<QoxSketchRigidSetDef>(sketch)) {
    for (const auto& instance : sketch.Peek()->GetGeometriesOf<QoxRigidSetInstance2>()) {
      // The key is asked for first, so an instance that cannot be derived costs no node. Block
      // instances do not pass through the OnCreate hooks; an override of those has no effect on
      // them.
      auto instance_key = TvxDerivableKinds::NewObjectKey(instance);
      if (!instance_key) continue;
      auto instance_node = TvxDerivableKinds::NewObjectNode(instance);
      instance_node->SetName(NameOf(instance));
      holder->Add(std::move(instance_node), std::move(instance_key));
    }
  }
  return added ? added->GetKeyAs<TvxDerivedObjSrcKey>() : nullptr;
}

ZmoRef<QoxComponent> TvxDerCompMultiNode::GetSrcComp() const {
  const TvxDerivedCompSrcKey* key = GetCompKey();
  return key ? key->GetSrcComp() : GetSrcRootComp();
}

TvxDerFolderMultiNode* TvxDerCompMultiNode::GetFolderNode(FolderType type) const {
  const TvxDerivedFolderSrcKey* key = GetCompKey() ? GetCompKey()->FindFolderKey(type) : nullptr;
  return key ? dynamic_cast<TvxDerFolderMultiNode*>(key->GetParent()) : nullptr;
}

QoxPassiveOccPath TvxDerCompMultiNode::GetPath() const {
  const TvxDerivedCompSrcKey* key = GetCompKey();
  return key ? key->GetSrcPath() : QoxPassiveOccPath();
}

QoxPassiveOccPath TvxDerCompMultiNode::GetPathWithRoot() const {
  const TvxRootDerCompNode* root = GetDerCompRoot();
  // With a definition of node id 12 and the path {3, 5}, the result is {12, 3, 5}. Without a
  // definition it is the plain path from the source root.
  if (!root || !root->GetCompDef()) return GetPath();
  return QoxPassiveOccPath{root->GetCompDef().Peek()->GetNodeId()} + GetPath();
}

void TvxDerCompMultiNode::GetAllLeafComps(std::vector<HlxBaseDerivedNode*>& leaves) const {
  for (const Child& child : GetChildren(HlxKeyGroup::kComponent)) {
    const auto* component = dynamic_cast<const TvxDerCompMultiNode*>(child.get());
    if (!component) continue;
    // A component node without a source key is searched rather than appended, just like an
    // assembly. This node itself is never appended.
    if (component->GetCompKey() && !component->GetCompKey()->IsAssembly())
      leaves.push_back(child.get());
    else
      component->GetAllLeafComps(leaves);
  }
}

bool TvxDerCompMultiNode::IsTopLevel() const {
  // Also true for a node that has no parent yet.
  return dynamic_cast<const TvxDerCompMultiNode*>(GetParent()) == nullptr;
}

bool TvxDerCompMultiNode::OnCreateSrcKey(std::unique_ptr<TvxDerivedCompSrcKey>& key) const {
  if (!key) key = std::make_unique<TvxDerivedCompSrcKey>();
  return true;
}

bool TvxDerCompMultiNode::OnCreateSubNode(const ZmoRef<QoxNode>& object,
                                          std::unique_ptr<HlxBaseDerivedNode>& node) const {
  if (!node) node = TvxDerivableKinds::NewObjectNode(object);
  // The name is set on a node that was handed in as well, so an override that makes its own node
  // need not name it.
  node->SetName(NameOf(object));
  return true;
}

bool TvxDerCompMultiNode::OnCreateSubSrcKey(const ZmoRef<QoxNode>& object,
                                            std::unique_ptr<HlxDerivedSrcKey>& key) const {
  if (!key) key = TvxDerivableKinds::NewObjectKey(object);
  // This is where an object of no derivable kind is turned away; the node hook does not check for
  // it.
  return key != nullptr;
}

bool TvxDerCompMultiNode::OnGetDerivableEnts(QoxNodes& objects) const {
  const auto component = GetSrcComp();
  const SvxBrowserUtil* browser = SvxBrowserUtil::Of(component);
  if (!browser) return false;
  SvxDerivableNodes listed = browser->GetDerivableNodes();
  // Punch wires are taken out before All() joins the lists, so that they can follow the Kuplets.
  // The listed Kuplets are dropped because OnGetDerivableKuplets supplies its own filtered choice;
  // left in, they could appear twice.
  const QoxNodes punch_wires = std::exchange(listed.punch_wires, {});
  listed.kuplets.clear();
  const QoxNodes before_kuplets = listed.All();
  objects.insert(objects.end(), before_kuplets.begin(), before_kuplets.end());
  OnGetDerivableKuplets(component, objects);
  objects.insert(objects.end(), punch_wires.begin(), punch_wires.end());
  for (const auto& parameter : QoxParamUtil::GetAllParameters(component.Peek()->GetFragment()))
    if (ZmoIs<QoxReal>(parameter)) objects.push_back(parameter);
  return true;
}

void TvxDerCompMultiNode::OnGetDerivableKuplets(const ZmoRef<QoxComponent>& component,
                                                QoxNodes& objects) const {
  const SvxQueryCompInterface* query = SvxQueryCompInterface::Of(component);
  // A component without this interface simply adds no Kuplets, and the listing as a whole still
  // succeeds.
  if (!query) return;
  QoxInterfaceIds ids;
  query->GetAllInterfaceIds(ids, true);
  for (const auto& id : ids)
    if (const auto node = query->GetInterfaceNode(id);
        node && !query->GetKeptFlag(id) && node.Peek()->IsUnsuppressed())
      objects.push_back(node);
}

void TvxDerCompMultiNode::OnBuildFolders(const QoxNodes* objects) {
  for (const FolderType type : kFoldersOfAPart) EnsureFolder(type);
  EnsureParameterFolders(objects);
}

HlxMultiDerivedNode* TvxDerCompMultiNode::OnGetFolderOf(const ZmoRef<QoxNode>& object) const {
  // Has to classify as EnsureParameterFolders does. If the two differed, a reference-document
  // parameter could be sent to a folder that was never made, and would be left out.
  return GetFolderNode(FolderTypeOf(object, Classify::kQuick));
}

std::vector<ZmoRef<QoxComponentInstance>> TvxDerCompMultiNode::GetSubInstances() const {
  // The node must already have its source key here.
  const auto assembly = GetCompKey()->IsAssembly() ? ZmoCast<QoxAssembly>(GetSrcComp()) : nullptr;
  if (!assembly) return {};
  const TvxRootDerCompNode* root = GetDerCompRoot();
  const QoxPassiveOccPath path = GetPath();
  auto instances = assembly.Peek()->GetInstances();
  std::erase_if(instances, [&](const auto& instance) {
    return instance.Peek()->Suppressed() ||
           (root && root->IsLeftOut(path.Child(instance.Peek()->GetNodeId())));
  });
  return instances;
}

TvxDerFolderMultiNode* TvxDerCompMultiNode::EnsureFolder(FolderType type) {
  if (TvxDerFolderMultiNode* folder = GetFolderNode(type)) return folder;
  // A parameter sub-folder first makes sure of the parameters folder, which hangs directly under
  // this node. The new folder is then looked up again, since AddNode has taken ownership of it.
  HlxMultiDerivedNode* parent = IsParameterSubFolder(type) ? EnsureFolder(kParameters) : this;
  parent->AddNode(TvxDerivableKinds::NewFolder(type));
  return GetFolderNode(type);
}

void TvxDerCompMultiNode::EnsureParameterFolders(const QoxNodes* objects) {
  const auto is_reference_doc_parameter = [](const ZmoRef<QoxNode>& object) {
    return FolderTypeOf(object, Classify::kQuick) == kReferenceDocParameters;
  };
  // Comes before the standing folders, so this one is added ahead of them when both are new. The
  // parameters folder above them is made by whichever sub-folder needs it first.
  if (objects && std::ranges::any_of(*objects, is_reference_doc_parameter))
    EnsureFolder(kReferenceDocParameters);
  for (const FolderType type : kStandingParameterFolders) EnsureFolder(type);
}
