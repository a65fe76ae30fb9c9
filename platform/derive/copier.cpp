/*
 * Brings the objects of a source into the part. Compute checks the source, lets FollowSource
 * synchronize a link that is out of date, has the collector keep the earlier bodies and then
 * computes the tree of entities under root_ent_; failures go to the collector, which reports them
 * in its own later compute. A synchronize takes its wishes from a tree of derived nodes, held in
 * root_node_ until a compute has used it. BreakLink and SuppressLink may first run a last compute,
 * so that the derive can do without its source.
 */
#include "platform/derive/copier.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/derive/collector.h"
#include "platform/derive/entities/entity_iterator.h"
#include "platform/derive/messages.h"
#include "platform/derive/nodes/root_node.h"
#include "platform/derive/transform_constraint.h"
#include "platform/geometry/tolerance.h"
#include "platform/model/compute/compute_context.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"
#include "platform/model/diagnoses/diagnosis.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/instance.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/states/transform.h"
#include "platform/storage/define_class.h"
#include "platform/storage/transaction.h"

ZMO_DEFINE(QoxDerivedCopier, "{7A246E8E-375F-468A-BBC2-B9C31215E7AD}", .flags = kZmoBaseOnly);

namespace {

// Holds a flag up until the end of the scope.
class Raised {
 public:
  // The earlier value is restored rather than false, so a nested use does not lower a flag that an
  // outer scope still holds up.
  explicit Raised(bool& flag) : flag_(flag), previous_(std::exchange(flag, true)) {}
  Raised(const Raised&) = delete;
  ~Raised() { flag_ = previous_; }

 private:
  bool& flag_;
  bool previous_;
};

}  // namespace

QoxDerivedCopier::QoxDerivedCopier(const ZmoRef<QoxFragment>& fragment,
                                   const ZmoRef<QoxComponentDef>& definition,
                                   const ZmoRef<QoxDerivedCollector>& collector,
                                   const ZmoRef<QoxTransform>& transform,
                                   const ZmoRef<QoxDerivedTransformConstraint>& constraint)
    : QoxDirectedConstraint(fragment),
      definition_(definition),
      collector_(collector),
      transform_(transform),
      constraint_(constraint) {}

// The index describes the entities of one copier. Assignment therefore empties it instead of
// copying, and the next FindKeyOfTarget builds it again.
QoxDerivedCopier::TargetIndex& QoxDerivedCopier::TargetIndex::operator=(const TargetIndex&) {
  keys.reset();
  return *this;
}

// The two Owned fields are the entities that BeforeDestroy destroys.
void QoxDerivedCopier::Fields(ZmoFields& f) {
  f(definition_);
  f(collector_);
  f(transform_);
  f(constraint_);
  f(root_ent_, Owned{});
  f(multiple_solid_bodies_);
  f(deleted_nodes_);
  f(suppressed_targets_);
  f(released_ents_, Owned{});
}

WyxResult QoxDerivedCopier::PostRestore(ZmoMetaContext&) {
  // The root entity has no parent and points back to this copier. Without this check, two copiers
  // could hold, and both destroy, the same entities.
  if (root_ent_ && (root_ent_->GetParent() || root_ent_->GetCopier().Peek() != this))
    return Wyx::Failure(L"A derive holds the objects of another.");
  return {};
}

void QoxDerivedCopier::BeforeDestroy() {
  root_node_.value = {};
  Zmo::Destroy(root_ent_);
  for (const auto& ent : released_ents_) Zmo::Destroy(ent);
  QoxDirectedConstraint::BeforeDestroy();
}

ZmoRef<NlxInstance> QoxDerivedCopier::GetSourceInstance() const {
  return definition_ ? definition_.Peek()->GetNlxInstance() : nullptr;
}

ZmoRef<QoxComponent> QoxDerivedCopier::GetSrcRootComp() const {
  return definition_ ? definition_.Peek()->GetComponent() : nullptr;
}

void QoxDerivedCopier::SetRootEnt(const ZmoRef<QoxMultiDerivedEnt>& ent) {
  root_ent_ = ent;
  // The index was built from the previous tree.
  target_index_.keys.reset();
  if (ent) ent->SetCopier(this);
}

// The index is built at the first lookup and can be out of date, so a hit counts only while the
// key still has that target. If a key moves from A to B, looking up A finds the key but returns
// null; B is found once RegisterTarget has entered it.
ZmoRef<QoxDerivedKeyBuilder> QoxDerivedCopier::FindKeyOfTarget(const ZmoRef<>& target) const {
  if (!target) return {};
  auto& keys = target_index_.keys;
  if (!keys) {
    keys.emplace();
    for (QoxBaseDerivedEntIterator it(root_ent_); !it.IsDone(); ++it)
      if (const auto key = it.GetKey(); key && key.Peek()->GetTrgNode())
        keys->emplace(key.Peek()->GetTrgNode(), key);
  }
  const auto entry = keys->find(target);
  const bool is_current =
      entry != keys->end() && entry->second && entry->second.Peek()->GetTrgNode() == target;
  return is_current ? entry->second : nullptr;
}

void QoxDerivedCopier::RegisterTarget(const ZmoRef<QoxDerivedKeyBuilder>& key_builder) {
  // Without an index there is nothing to update, as the first lookup will read the new target from
  // the tree.
  if (target_index_.keys)
    target_index_.keys->insert_or_assign(key_builder.Peek()->GetTrgNode(), key_builder);
}

bool QoxDerivedCopier::GetSourceObj(const ZmoRef<>&, ZmoRef<>& source) const {
  source = nullptr;
  return false;
}

bool QoxDerivedCopier::GetDerivedObj(const ZmoRef<>&, ZmoRef<>& derived) const {
  // Clearing the output matters: SuppressLinkToDerivedObject passes in the object itself and takes
  // null to mean that nothing is derived from it.
  derived = nullptr;
  return false;
}

ZmoRef<QoxNode> QoxDerivedCopier::FindSourceWithoutId(const ZmoRef<QoxDerivedKeyBuilder>&) const {
  return {};
}

std::optional<bool> QoxDerivedCopier::MatchSourceWithoutId(const ZmoRef<QoxDerivedKeyBuilder>&,
                                                           const HlxDerivedSrcKey&) const {
  return std::nullopt;
}

std::unique_ptr<HlxRootDerivedNode> QoxDerivedCopier::OnGetRootNode() const { return nullptr; }

// The caller owns the tree. The result is null when OnGetRootNode gives none, as it does here, or
// when the tree fails to initialize.
std::unique_ptr<HlxRootDerivedNode> QoxDerivedCopier::Edit() const {
  auto root = OnGetRootNode();
  return root && root->Initialize(collector_) ? std::move(root) : nullptr;
}

HlxRootDerivedNode* QoxDerivedCopier::OpenRootNode() {
  if (!GetRootNode()) {
    const std::shared_ptr<HlxRootDerivedNode> reopened = Edit();
    // This tree is owned here, through the shared pointer beside the plain one. If Edit failed,
    // both are null and the next call tries again.
    root_node_.value = {reopened.get(), reopened};
  }
  return GetRootNode();
}

// The tree's destructor comes back here, so the copier lets go of it first.
void QoxDerivedCopier::ForgetRootNode() { std::exchange(root_node_.value, {}); }

bool QoxDerivedCopier::Synchronize(HlxRootDerivedNode& root, QoxNodeSet&) {
  if (GetRootNode() != &root) {
    ForgetRootNode();
    // A tree from the caller is noted without ownership, so it has to be forgotten before it goes
    // away.
    root_node_.value.node = &root;
  }
  root.SetDerivedCollector(collector_);
  // A failure returns before the patients are cleared, so they stay listed.
  if (!collector_ || !BindRootEnt(root) || !TakeTransformation(root)) return false;
  if (!collector_->GetPatients().empty()) root_ent_->DischargePatient();
  collector_->ClearPatients();
  return true;
}

bool QoxDerivedCopier::BindRootEnt(const HlxRootDerivedNode& root) {
  if (!root_ent_) root_ent_ = Zmo::New<QoxMultiDerivedEnt>(this, this);
  // A tree without a key clears the stored one, and the false result then ends the synchronize. An
  // existing key object is updated in place.
  const HlxDerivedSrcKey* key = root.GetSrcInfo();
  if (!key)
    root_ent_->SetSrcInfo(nullptr);
  else if (!root_ent_->GetSrcInfo())
    root_ent_->SetSrcInfo(key->Create(root_ent_));
  else
    root_ent_->GetSrcInfo()->Set(key);
  return !root_ent_->GetSrcInfo().IsNull();
}

bool QoxDerivedCopier::TakeTransformation(const HlxRootDerivedNode& root) {
  // An update from the source leaves the placement as it stands in this part; only an edit may
  // change it.
  if (is_updating_from_source_) return true;
  const HlxTransformation& wanted = root.GetTransformation();
  // Without a constraint, a plain matrix is the only placement that can be taken. A singular one
  // is refused, and other wishes are passed over without an error.
  if (!constraint_) {
    if (transform_ && wanted.matrix_alone && !wanted.matrix.isSingular())
      transform_->SetTransform(wanted.matrix);
    return !wanted.matrix_alone || !wanted.matrix.isSingular();
  }
  if (!constraint_->SetScaleExpression(wanted.scale_expression).Succeeded()) return false;
  constraint_->SetMirrorPlane(wanted.mirror ? wanted.mirror_plane : DerivedMirrorPlane::kNone);
  if (wanted.is_explicit)
    constraint_->SetExplicit(wanted.matrix);
  else
    constraint_->ClearExplicit();
  // The checks read the constraint, so they follow the changes; a false result does not restore
  // the earlier values.
  return constraint_->Check().IsOk() && CheckScale().IsOk();
}

// Refuses a scale that would shrink the diagonal of the part box below kShortestBody. A source
// that is not a part, or a derive without a constraint, passes.
WyxResult QoxDerivedCopier::CheckScale() const {
  const auto part = ZmoCast<QoxPart>(GetSrcRootComp());
  if (!part || !constraint_) return {};
  const double size = part.Peek()->GetPartBox().Diagonal().length();
  // Written this way round so that NaN passes along with an empty box, and the division below has
  // a positive divisor.
  if (!(size > 0)) return {};
  // The determinant is the volume factor, so its cube root is the linear scale. A mirror makes it
  // negative: halving and mirroring gives -0.125, hence 0.5, and a diagonal of 100 becomes 50.
  const double scale = std::cbrt(std::abs(constraint_->GetMatrix().det()));
  const double smallest = ZuGeTolerance::kShortestBody / size;
  if (scale >= smallest) return {};
  const auto text = [](double value) {
    std::array<wchar_t, 32> digits{};
    std::swprintf(digits.data(), digits.size(), L"%g", value);
    return std::wstring(digits.data());
  };
  return WyxResult::PostResultN(Hlx::kScaleBelowTolerance, Hlx::kSource,
                                {text(scale), text(smallest)});
}

// Expects a successful Synchronize before it, which checks collector_ and makes root_ent_. The
// out-of-date flag falls only when every step has succeeded.
bool QoxDerivedCopier::SynchronizeEntities(HlxRootDerivedNode& root, QoxNodeSet& nodes,
                                           PostSynchronize post) {
  if (!root_ent_ || !root.PreSynchronize() || !root_ent_->Synchronize(root, nodes)) return false;
  if (post == kPostSynchronize && !root_ent_->PostSynchronize(&root, nodes)) return false;
  collector_->Set(CollectorFlag::kOutOfDate, false);
  // During a compute the copier is already being brought up to date, and marking it edited would
  // ask for another.
  if (!is_computing_) MarkEdited();
  // The dependents come from the entities, which may just have changed.
  GetFragment()->DependencyChange(this);
  return true;
}

void QoxDerivedCopier::AddToNewNodes(const ZmoRef<QoxNode>& node) { AddToEditedNodes(node); }

void QoxDerivedCopier::AddToEditedNodes(const ZmoRef<QoxNode>& node) {
  if (node) node->MarkEdited();
}

// Deletion waits for DeleteListedNodes, after the entities have computed.
void QoxDerivedCopier::AddToDeletedNodes(const ZmoRef<QoxNode>& node) {
  if (node) deleted_nodes_.Add(node);
}

std::set<uint32_t> QoxDerivedCopier::GetDeletedNodeIds() const {
  std::set<uint32_t> ids;
  for (const auto& node : deleted_nodes_)
    if (node) ids.insert(node.Peek()->GetNodeId());
  return ids;
}

WyxResult QoxDerivedCopier::FollowSource() {
  // A tree that is still open may show the source as it was, so a new one is made.
  ForgetRootNode();
  // Tells TakeTransformation to leave the placement alone.
  const Raised updating(is_updating_from_source_);
  ZmoTransaction transaction(this);
  QoxNodeSet nodes;
  HlxRootDerivedNode* root = OpenRootNode();
  if (!root || !Synchronize(*root, nodes))
    return WyxResult::PostResultN(Hlx::kCannotSynchronize, Hlx::kSource, {collector_->GetLabel()});
  transaction.Commit();
  return {};
}

void QoxDerivedCopier::DeleteListedNodes() {
  // The list is emptied before the deletion starts, so that code reached from it does not meet the
  // same nodes again.
  if (!deleted_nodes_.empty()) QoxFeatureUtil::DeleteNodes(std::exchange(deleted_nodes_, {}));
}

void QoxDerivedCopier::ClearSCPIfFragmentStable() {
  // During a compute the tree may still be in use; Compute forgets it at its end.
  if (!GetFragment().Peek()->IsComputing()) ForgetRootNode();
}

// Gives no error of its own: a missing source and failures are left on the collector for its
// ReportProblems.
WyxResult QoxDerivedCopier::Compute(QoxComputeContext* context) {
  if (!collector_) return {};
  const Raised computing(is_computing_);
  SetHealthy();
  if (collector_->IsLinkLive()) {
    collector_->ClearFailures();
    const HlxRootDerivedNode* edit = GetRootNode();
    // A tree that replaces the source is followed even if the present source cannot be opened.
    const bool has_source = (edit && edit->ReplacesSource()) || !collector_->IsSomethingMissing();
    collector_->Set(CollectorFlag::kSourceMissing, !has_source);
    if (has_source) CopyFromSource(context);
  }
  // Done for a link that is not live as well, so that nodes listed earlier are still deleted.
  ForgetRootNode();
  DeleteListedNodes();
  return {};
}

WyxResult QoxDerivedCopier::CheckReplay() const {
  // Only a live reduced-memory derive needs its source here, because its features keep no copies.
  const QoxDerivedCollector* collector = collector_.Peek();
  return collector && collector->IsLiveReducedMemory() ? collector->CheckSource() : WyxResult();
}

void QoxDerivedCopier::CopyFromSource(QoxComputeContext* context) {
  if (collector_->IsOutOfDate() && !collector_->IsFuture()) {
    // On failure the flag stays up, so the next compute tries again. No earlier bodies are kept
    // and has_copied_ stays down, so the collector has nothing to put back.
    if (const WyxResult problem = FollowSource(); !problem.IsOk())
      return collector_->AddFailure(collector_->GetLabel(), problem);
  }
  collector_->Set(CollectorFlag::kOutOfDate, false);
  if (!root_ent_) return;
  // Has to come before the entities compute and the features write their bodies anew.
  collector_->KeepEarlierBodies();
  // The features may still build at that scale; the collector then puts the bodies back.
  if (const WyxResult problem = CheckScale(); !problem.IsOk()) {
    // Nothing was copied, but the collector puts bodies back only when this is set.
    collector_->has_copied_ = true;
    return collector_->AddFailure(collector_->GetLabel(), problem);
  }

  // The entities have told the collector of any failure.
  QoxNodeSet nodes;
  // Asked for after FollowSource, which may have opened a new tree.
  if (const HlxRootDerivedNode* root = GetRootNode())
    (void)root_ent_->Compute(root, context, nodes);
  else
    (void)root_ent_->Compute(context, nodes);
  collector_->has_copied_ = QoxDiagnosis::OkToCreate(context);
  GetFragment()->DependencyChange(this);
}

// Runs within the collector's compute, after the copier's own has cleaned up. The tree and the
// listed nodes are therefore dealt with once more, for what these entities opened or listed.
void QoxDerivedCopier::ComputeDelayed(const std::vector<ZmoRef<QoxBaseDerivedEnt>>& ents,
                                      QoxComputeContext* context) {
  const Raised computing(is_computing_);
  QoxNodeSet nodes;
  for (const auto& ent : ents)
    if (ent) (void)ent->Compute(context, nodes);
  ForgetRootNode();
  DeleteListedNodes();
  GetFragment()->DependencyChange(this);
}

// Also brings in what the user has chosen but no compute has built yet.
WyxResult QoxDerivedCopier::ComputeBeforeLeavingSource() {
  const bool needs_copies = collector_->Has(CollectorFlag::kReducedMemory);
  // Nothing to do when the link is not live, as when a suppressed one is resumed, or when the
  // derive has its copies and no pending edit.
  if (!collector_->IsLinkLive() || (!needs_copies && !IsEdited())) return {};
  if (collector_->IsSomethingMissing()) {
    // An ordinary derive goes on with the bodies it has; a reduced-memory one has none of its own
    // and must keep the link.
    if (!needs_copies) return {};
    return WyxResult::PostResultN(Hlx::kCopiesNeedSource, Hlx::kSource, {collector_->GetLabel()});
  }
  MarkEdited();
  // Makes IsLiveReducedMemory false for this one recompute, so it has to be lowered straight
  // after.
  collector_->is_leaving_source_ = true;
  const WyxResult result = QoxComputeEngine::Recompute(GetFragment());
  collector_->is_leaving_source_ = false;
  // What fails elsewhere in the part is no reason to keep the link.
  return needs_copies && !collector_->failures_.empty() ? result : WyxResult();
}

WyxResult QoxDerivedCopier::BreakLink() {
  if (!collector_ || collector_->IsLinkBroken()) return {};
  ZmoTransaction transaction(this);
  if (const WyxResult result = ComputeBeforeLeavingSource(); !result.IsOk()) return result;
  ForgetRootNode();
  // Done while definition_ is still set, as it is given up further down.
  if (root_ent_) MakeEntitiesIndependent();

  collector_->SetLinkBroken();
  collector_->Set(CollectorFlag::kLinkSuppressed, false);
  collector_->Set(CollectorFlag::kOutOfDate, false);
  collector_->SetDerivedFlag(QoxDerivedCollector::kSourceUsable);
  collector_->ClearPatients();
  collector_->ClearFailures();
  collector_->SetHealthy();
  SetHealthy();
  suppressed_targets_.clear();

  // The copier lets go of the definition and announces it first, so that the dependents asked for
  // next are those of others. A definition that something else uses stays.
  const auto definition = std::exchange(definition_, {});
  GetFragment()->DependencyChange(this);
  if (definition && GetFragment()->GetImmediateDependents(definition).empty())
    QoxFeatureUtil::DeleteNodes({definition});
  QoxNodeEvent::Post(collector_, QoxNodeEvent::kHealthChanged);
  transaction.Commit();
  return {};
}

void QoxDerivedCopier::MakeEntitiesIndependent() {
  // Collected beforehand, because making the entities independent can change the tree under the
  // iterator. Those left without a parent go to released_ents_, so that BeforeDestroy still
  // reaches them.
  std::vector<ZmoRef<QoxBaseDerivedEnt>> ents;
  for (QoxBaseDerivedEntIterator it(root_ent_, true); !it.IsDone(); ++it)
    ents.push_back(it.GetEnt());
  root_ent_->DischargePatient();
  root_ent_->MakeIndependent(true);
  for (const auto& ent : ents)
    if (ent && !ent.Peek()->GetParent()) released_ents_.push_back(ent);
}

WyxResult QoxDerivedCopier::SuppressLink(bool suppress) {
  if (!collector_ || collector_->IsLinkBroken() || collector_->IsLinkSuppressed() == suppress)
    return {};
  ZmoTransaction transaction(this);
  if (const WyxResult result = ComputeBeforeLeavingSource(); !result.IsOk()) return result;
  collector_->Set(CollectorFlag::kLinkSuppressed, suppress);
  // The source may have changed while the link was suppressed, so the next compute synchronizes.
  if (!suppress) collector_->SetOutOfDate();
  transaction.Commit();
  return {};
}

bool QoxDerivedCopier::SuppressLinkToDerivedObject(const ZmoRef<>& object, bool suppress) {
  ZmoRef<> derived = object;
  // The object may be a target itself; otherwise the copier is asked which derived object it
  // stands for.
  if (!FindKeyOfTarget(object)) GetDerivedObj(object, derived);
  const auto target = ZmoCast<QoxNode>(derived);
  if (!target) return false;
  if (suppress == IsDerivedObjectSuppressed(target)) return true;
  if (!suppress) {
    suppressed_targets_.Remove(target);
    collector_->SetOutOfDate();
    return true;
  }
  // Such a target has no copy to live on, so one is taken first, and without it the link stays.
  if (collector_->IsLiveReducedMemory() && !TakeLastingCopy(FindKeyOfTarget(target))) return false;
  suppressed_targets_.Add(target);
  return true;
}

// Computes one key builder as if the link were ending, so that its result is kept in the part. The
// transaction is committed only if that succeeds.
bool QoxDerivedCopier::TakeLastingCopy(const ZmoRef<QoxDerivedKeyBuilder>& key_builder) {
  if (!key_builder || collector_->IsSomethingMissing() || key_builder->HasLostSource())
    return false;
  ZmoTransaction transaction(this);
  QoxComputeContext context;
  QoxNodeSet nodes;
  collector_->is_leaving_source_ = true;
  const bool is_copied = key_builder->OnCompute(&context, nodes).Succeeded();
  collector_->is_leaving_source_ = false;
  if (is_copied) transaction.Commit();
  return is_copied;
}

void QoxDerivedCopier::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(definition_);
  dependencies.Add(transform_);
}

void QoxDerivedCopier::GetDependents(QoxDependencies& dependents) const {
  if (root_ent_) root_ent_.Peek()->GetDependents(dependents);
}

void QoxDerivedCopier::PreDeleteNotify(QoxNodeSet& doomed) {
  // The copier goes without its collector: the key builders are told, and nothing more is doomed.
  // They are gathered first, since the call may change the tree.
  if (!collector_ || !doomed.Contains(collector_)) {
    std::vector<ZmoRef<QoxDerivedKeyBuilder>> keys;
    for (QoxBaseDerivedEntIterator it(root_ent_); !it.IsDone(); ++it) keys.push_back(it.GetKey());
    for (const auto& key : keys)
      if (key) key->OnCopierDeleted();
    return;
  }
  ForgetRootNode();
  if (root_ent_) {
    // The target nodes are dealt with before Destroy, while the entities still know them.
    root_ent_->OnDeleteTargetNodes();
    root_ent_->Destroy();
  }
  // Taken after the entities have gone, so that nodes they listed on the way are included.
  doomed.AddAll(std::exchange(deleted_nodes_, {}));
  doomed.Add(transform_);
  if (!constraint_) return;
  doomed.Add(constraint_);
  // A scale with a single dependent serves this constraint alone and goes with it; one that others
  // use stays.
  if (const auto& scale = constraint_->GetScale();
      scale && GetFragment()->GetImmediateDependents(scale).size() == 1)
    doomed.Add(scale);
}

void QoxDerivedCopier::Dump_Children(ZmoDumpChildren& children) const {
  QoxDirectedConstraint::Dump_Children(children);
  if (children.GetKind() == ZmoDumpChildren::kOwned) children.Add(root_ent_);
}
