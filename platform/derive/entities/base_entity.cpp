/*
 * Mirrors one definition node in the target document: the node's state and name are copied in, and
 * the real work goes to the key builder that the entity owns. Most methods here forward to that
 * key builder and count its absence as success, so an entity that only groups others passes
 * through each step. Control also runs the other way when Create builds a node from the stored
 * state and name. Entity and key builder point at each other, and loading, cloning and SetSrcInfo
 * each have to set the link back.
 */
#include "platform/derive/entities/base_entity.h"

#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/derive/nodes/multi_node.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBaseDerivedEnt, "{EE2728CC-F53D-40F6-8F4A-1A6B28ED406D}", .flags = kZmoBaseOnly);
ZMO_DEFINE(QoxLeafDerivedEnt, "{2B703267-5C30-44D4-A28B-BF4939D8895F}");

// The parent restores the link to itself.
void QoxBaseDerivedEnt::Fields(ZmoFields& f) {
  f(state_);
  f(keep_state_);
  f(name_);
  f(key_builder_, Owned{});
  f(copier_);
  if (static_cast<size_t>(state_) >= kDerivedStateCount)
    f.Fail(L"A derived object is in an unknown state.");
}

// A damaged file may give two entities one key builder. The second loses it, and its parent then
// refuses the file.
void QoxBaseDerivedEnt::FixPtrs(ZmoMetaContext&) {
  if (key_builder_ && key_builder_->GetParent() && key_builder_->GetParent().Peek() != this)
    key_builder_ = nullptr;
  if (key_builder_) key_builder_->SetParent(this);
}

// The key builder finds its copier, parent and siblings through this link, so the clone's key
// builder must point at the clone.
WyxResult QoxBaseDerivedEnt::PostClone(const QoxBaseDerivedEnt&, ZmoCloneCommander&) {
  if (key_builder_) key_builder_->SetParent(this);
  return {};
}

// Leaves the parent first, so that its list does not keep an entity that is going away.
void QoxBaseDerivedEnt::BeforeDestroy() {
  if (parent_) parent_->RemoveNode(this);
  Zmo::Destroy(key_builder_);
}

void QoxBaseDerivedEnt::Release() {
  if (!parent_) return;
  // Must come before the parent link is cut: GetCopier reads only the topmost entity's copier_,
  // and from here on this entity is its own top.
  copier_ = GetCopier();
  parent_->RemoveNode(this);
  parent_ = nullptr;
}

void QoxBaseDerivedEnt::SetSrcInfo(const ZmoRef<QoxDerivedKeyBuilder>& key_builder) {
  // Setting the same key builder again must not destroy it.
  if (key_builder == key_builder_) return;
  // The field holds the new key builder before the old one is destroyed. Should the old one call
  // its Release, it no longer finds itself here and leaves the entity in its parent.
  Zmo::Destroy(std::exchange(key_builder_, key_builder));
  if (key_builder_) key_builder_->SetParent(this);
}

ZmoRef<QoxDerivedCopier> QoxBaseDerivedEnt::GetCopier() const {
  // Any copier_ held below the top is ignored.
  const QoxBaseDerivedEnt* ent = this;
  while (ent->parent_) ent = ent->parent_.Peek();
  return ent->copier_;
}

void QoxBaseDerivedEnt::TakeChoiceOf(const HlxBaseDerivedNode& node) {
  state_ = node.GetState();
  keep_state_ = node.IsKeepState();
  // A node that cannot sync its name leaves the stored one as it was.
  if (node.CanSyncName()) name_ = node.GetName();
}

bool QoxBaseDerivedEnt::IsEqualTo(const HlxBaseDerivedNode* node) const {
  return node && key_builder_ && key_builder_.Peek()->IsEqualTo(node->GetSrcInfo());
}

std::unique_ptr<HlxBaseDerivedNode> QoxBaseDerivedEnt::Create(HlxMultiDerivedNode* parent) const {
  std::unique_ptr<HlxBaseDerivedNode> node;
  // The pointer starts out null and an override fills it. A class without an override reaches the
  // base with null, and the answer is null.
  return OnCreate(node, parent) ? std::move(node) : nullptr;
}

bool QoxBaseDerivedEnt::OnCreate(std::unique_ptr<HlxBaseDerivedNode>& node,
                                 HlxMultiDerivedNode*) const {
  if (!node) return false;
  node->StoreState(state_);
  node->SetName(name_);
  return true;
}

bool QoxBaseDerivedEnt::Synchronize(const HlxBaseDerivedNode& node, QoxNodeSet&) {
  // The choice is stored before the update, so it stays changed even when OnUpdate fails.
  TakeChoiceOf(node);
  return !node.GetSrcInfo() || node.GetSrcInfo()->OnUpdate(key_builder_);
}

bool QoxBaseDerivedEnt::PostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) {
  return !key_builder_ || key_builder_->OnPostSynchronize(node, nodes);
}

WyxResult QoxBaseDerivedEnt::Compute(QoxComputeContext* context, QoxNodeSet& nodes) {
  return key_builder_ ? Reported(key_builder_->OnCompute(context, nodes)) : WyxResult();
}

WyxResult QoxBaseDerivedEnt::Compute(const HlxBaseDerivedNode*, QoxComputeContext* context,
                                     QoxNodeSet& nodes) {
  // The node is unused here. The call is virtual, so a class that overrides only the first form is
  // still reached.
  return Compute(context, nodes);
}

// Needs a key builder when the result is a failure. The failure is returned to the caller whether
// or not the collector records it.
WyxResult QoxBaseDerivedEnt::Reported(WyxResult result) const {
  if (result.Succeeded()) return result;
  const auto collector = key_builder_->GetDerCollector();
  // A patient has a diagnosis that says more.
  if (collector && !collector->IsInPatientList(key_builder_->GetTrgNode()))
    collector->AddFailure(key_builder_->GetDisplayName(), result);
  return result;
}

void QoxBaseDerivedEnt::GetDependents(QoxDependencies& dependents) const {
  if (key_builder_) key_builder_.Peek()->GetDependents(dependents);
}

bool QoxBaseDerivedEnt::SyncCheckDestroy(const HlxBaseDerivedNode* node) const {
  // Unwanted means that the node is gone or does not accept this parent. The key builder has the
  // last word, and an entity without one answers true.
  const bool unwanted = !node || !node->CanCreateChild(parent_);
  return !key_builder_ ||
         key_builder_.Peek()->OnSyncCheckDestroy(node ? node->GetSrcInfo() : nullptr, unwanted);
}

DestroyVerdict QoxBaseDerivedEnt::CanDestroy(const HlxRootDerivedNode* root) const {
  return key_builder_ ? key_builder_.Peek()->CanDestroy(root) : DestroyVerdict::kDestroy;
}

bool QoxBaseDerivedEnt::Destroy(bool force) {
  // OnDestroy runs even with force, which only overrides its refusal.
  if (key_builder_ && !key_builder_->OnDestroy() && !force) return false;
  Zmo::Destroy(this);
  return true;
}

void QoxBaseDerivedEnt::OnDeleteTargetNodes() {
  if (key_builder_) key_builder_->OnDeleteTargetNodes();
}

bool QoxBaseDerivedEnt::CanMakeIndependent() const {
  return !key_builder_ || key_builder_.Peek()->CanMakeIndependent();
}

bool QoxBaseDerivedEnt::MakeIndependent(bool force) {
  return !key_builder_ || key_builder_->OnMakeIndependent(force);
}

WyxResult QoxBaseDerivedEnt::SetSick() {
  return key_builder_ ? key_builder_->OnSetSick() : WyxResult();
}

void QoxBaseDerivedEnt::DischargePatient() {
  if (key_builder_) key_builder_->OnDischargePatient();
}

void QoxBaseDerivedEnt::Dump_Children(ZmoDumpChildren& children) const {
  if (children.GetKind() == ZmoDumpChildren::kOwned) children.Add(key_builder_);
}

void QoxBaseDerivedEnt::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  attributes.AddAttr("State", state_);
  if (!name_.empty()) attributes.AddAttr("Name", name_);
}
