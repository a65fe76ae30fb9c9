/*
 * Keeps a derived assembly in line with its source. Synchronize takes the definition tree's
 * choices over to the browser node, has the tree apply the shrinkwrap, and then synchronizes the
 * derived entries. UpdateStructure applies the bindings that wait for sources without ids, then
 * moves entries whose occurrences have changed place, and then hands over to the base. Lookups
 * between source and derived objects share FindSrcKeyOf, which tries the base's lookup by target
 * before it searches below the primary key.
 */
#include "module/derive/documents/assembly/derived_assembly.h"

#include <algorithm>
#include <utility>

#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/documents/assembly/occurrence_kinds.h"
#include "module/derive/documents/assembly/seen_occurrences.h"
#include "module/derive/documents/derive_health.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/derived_sketch_util.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/root/root_node.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/messages.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/references/matched_entity.h"

TVQO_DEFINE(QoxDerivedAssemblyCopier, "{27ECB60E-30C3-11D4-8519-00C04F6B9CE8}", .revision = 14,
            .reads_older = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});

namespace {

using ComponentKey = ZmoRef<QoxDerivedCompKeyBuilder>;

// Older copiers kept the maps of the derive before its definition tree; see OlderFields.
constexpr uint16_t kRevisionWithPreservedFaces = 14;

// The key builder of the occurrence at `path`, with any levels on the way that are missing.
ComponentKey ReachLevel(const ComponentKey& primary, const QoxPassiveOccPath& path) {
  // The recursion ends at the nearest level that exists. For the path a/b/c with only a present,
  // it first makes b under a and then c under b. The primary key must therefore be found for the
  // topmost path.
  if (const ComponentKey found = primary->FindCompKeyOf(path)) return found;
  const ComponentKey above = ReachLevel(primary, path.Parent());
  const auto ent = Zmo::New<QoxMultiDerivedEnt>(primary, primary->GetCopier());
  const ComponentKey level = TvxOccurrenceKinds::NewOccurrenceKey(primary, ent);
  // The id and the source info are set before the entry joins its parent, so the parent does not
  // receive a half-made level.
  level->SetInstId(path.LastId());
  ent->SetSrcInfo(level);
  // A level made here only leads to something below it. Mixed keeps it from claiming that all its
  // children are derived.
  ent->SetState(DerivedState::kMixed);
  above->GetMultiEnt()->AddNode(ent);
  return level;
}

void MoveTo(const ComponentKey& primary, const ComponentKey& occurrence,
            const QoxPassiveOccPath& path) {
  // The entry is moved rather than the key builder alone, so everything below it comes along.
  const ZmoRef<QoxBaseDerivedEnt> ent = occurrence->GetParent();
  ent->Release();
  // Only the last id is stored on a key builder; the rest of the path follows from the new parent.
  occurrence->SetInstId(path.LastId());
  // If the new parent does not take the entry, it hangs nowhere, and it is destroyed instead of
  // being left behind.
  if (!ReachLevel(primary, path.Parent())->GetMultiEnt()->AddNode(ent)) ent->Destroy();
}

// An excluded occurrence has no key builder to move. Where it arrives it would count as new, and do
// what all its siblings do; so they are made to count as mixed. A box stays whole.
void KeepMovedExclusions(const ComponentKey& primary, const ComponentKey& holder) {
  // Under a holder in another state, such as a bounding box, a new child does not need this care,
  // so the work is skipped.
  const DerivedState state = holder.Peek()->GetParent().Peek()->GetState();
  if (state != DerivedState::kMixed && state != DerivedState::kDerived) return;
  const auto assembly = ZmoCast<QoxAssembly>(holder.Peek()->GetSrcComp());
  if (!assembly) return;
  const QoxPassiveOccPath here = holder.Peek()->GetSrcPath();
  // A destination is a path relative to the holder, so it is appended to the holder's own path to
  // find the occurrence from the source's root.
  for (const auto& [former_id, destination] : assembly.Peek()->GetForwardings()) {
    const auto moved =
        QoxOccurrenceUtil::GetOccurrence(primary.Peek()->GetSrcRootComp(), here + destination);
    // An occurrence that has a key builder was not excluded, and one that is gone or suppressed
    // has nothing to keep out.
    if (!moved || moved->IsSuppressed() || primary->FindCompKeyOf(moved->GetPassivePath()))
      continue;
    // Climbs from the parent of the moved occurrence up to the holder, which is not touched
    // itself. With the holder at a and the occurrence at a/b/c/d, it visits a/b/c and then a/b.
    // Levels without a key builder are passed over.
    for (auto path = moved->GetPassivePath().Parent(); path != here; path = path.Parent()) {
      const ComponentKey above = primary->FindCompKeyOf(path);
      if (above && above->GetParent()->GetState() != DerivedState::kBoundingBox)
        above->GetParent()->SetState(DerivedState::kMixed);
    }
  }
}

}  // namespace

QoxDerivedAssemblyCopier::QoxDerivedAssemblyCopier(
    const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxComponentDef>& definition,
    const ZmoRef<QoxDerivedAssembly>& assembly, const ZmoRef<QoxTransform>& transform,
    const ZmoRef<QoxDerivedTransformConstraint>& constraint)
    : QoxDerivedCopier(fragment, definition, assembly, transform, constraint) {}

ZmoRef<QoxDerivedAssembly> QoxDerivedAssemblyCopier::GetDerivedAssembly() const {
  return ZmoCast<QoxDerivedAssembly>(GetDerivedCollector());
}

// The primary key is the first child of the root entry whose source info is a component key
// builder. It is null while there is no root entry, so callers test it.
ComponentKey QoxDerivedAssemblyCopier::GetPrimaryKey() const {
  if (!GetRootEnt()) return {};
  for (const auto& child : GetRootEnt().Peek()->GetChildren())
    if (auto key = ZmoCast<QoxDerivedCompKeyBuilder>(child.Peek()->GetSrcInfo())) return key;
  return {};
}

// The lookup by target is tried first, and the search below the primary key follows only if that
// finds no object key builder and the object is not null.
ZmoRef<QoxDerivedObjKeyBuilder> QoxDerivedAssemblyCopier::FindSrcKeyOf(
    const ZmoRef<>& object) const {
  if (auto maker = ZmoCast<QoxDerivedObjKeyBuilder>(FindKeyOfTarget(object))) return maker;
  const ComponentKey primary = GetPrimaryKey();
  return primary && object ? primary.Peek()->FindSrcKeyOf(object) : nullptr;
}

bool QoxDerivedAssemblyCopier::GetDerivedObj(const ZmoRef<>& source, ZmoRef<>& derived) const {
  // When the object leads to a sketch, the key builder is looked up by that sketch. TargetFor
  // still gets the object itself, so the answer is its own counterpart and not the whole sketch.
  const auto sketch = QoxDerivedUtil::SketchNodeOf(source);
  const auto key = FindSrcKeyOf(sketch ? ZmoRef<>(sketch) : source);
  derived = key ? key.Peek()->TargetFor(source) : nullptr;
  return !derived.IsNull();
}

bool QoxDerivedAssemblyCopier::GetSourceObj(const ZmoRef<>& derived, ZmoRef<>& source) const {
  // Without a live link no key is looked up, and the source is set to null rather than left as the
  // caller had it.
  const bool is_live = GetDerivedCollector() && GetDerivedCollector().Peek()->IsLinkLive();
  const auto sketch = QoxDerivedUtil::SketchNodeOf(derived);
  const auto key = is_live ? FindSrcKeyOf(sketch ? ZmoRef<>(sketch) : derived) : nullptr;
  source = key ? key.Peek()->SourceFor(derived) : nullptr;
  return !source.IsNull();
}

void QoxDerivedAssemblyCopier::SetPreservedFaces(std::vector<ZmoRef<QoxMatchedFace>> faces) {
  // Only faces missing from the new list are deleted. Going from f1 and f2 to f2 and f3 deletes
  // f1, while f2 lives on.
  QoxNodeSet former;
  former.AddAll(std::exchange(preserved_faces_, std::move(faces)));
  for (const auto& face : preserved_faces_) former.Remove(face);
  // The dependencies come from preserved_faces_, so they are declared anew before the deletion;
  // otherwise the copier would still depend on faces that are going away.
  GetFragment()->DependencyChange(this);
  if (!former.empty()) QoxFeatureUtil::DeleteNodes(former);
}

// With kExistingOnly the result may be null.
ZmoRef<QoxDAInvalidNodeRefMigr> QoxDerivedAssemblyCopier::GetDAInvalidNodeRefMigr(Create create) {
  if (!invalid_node_refs_ && create == kCreate)
    invalid_node_refs_ = Zmo::New<QoxDAInvalidNodeRefMigr>(this);
  return invalid_node_refs_;
}

ZmoRef<QoxNode> QoxDerivedAssemblyCopier::FindSourceWithoutId(
    const ZmoRef<QoxDerivedKeyBuilder>& key_builder) const {
  return invalid_node_refs_ ? invalid_node_refs_.Peek()->GetSrcNode(key_builder) : nullptr;
}

// No value means that this copier cannot tell, either because no bindings wait or because the key
// is not an object's. True and false are real answers.
std::optional<bool> QoxDerivedAssemblyCopier::MatchSourceWithoutId(
    const ZmoRef<QoxDerivedKeyBuilder>& key_builder, const HlxDerivedSrcKey& key) const {
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(&key);
  if (!invalid_node_refs_ || !object) return std::nullopt;
  // A key with an id is compared with the id of the node that the binding leads to; no such node
  // means no match.
  if (object->GetNodeId() != 0) {
    const ZmoRef<QoxNode> source = FindSourceWithoutId(key_builder);
    return source && source.Peek()->GetNodeId() == object->GetNodeId();
  }
  // Without an id there is only the recorded reference to compare: the one held for the key
  // builder must be the same as the one the tree holds for the key. Two missing references do not
  // count as a match.
  const auto* root = dynamic_cast<const TvxDATreeChoices*>(object->GetRootNode());
  const auto recorded = invalid_node_refs_.Peek()->GetNodeRef(key_builder);
  return root && recorded && recorded == root->GetInvNodeRef(&key);
}

bool QoxDerivedAssemblyCopier::Synchronize(HlxRootDerivedNode& root, QoxNodeSet& nodes) {
  const auto* tree = dynamic_cast<const TvxRootDerCompNode*>(&root);
  auto* options = dynamic_cast<TvxDATreeChoices*>(&root);
  const auto assembly = GetDerivedAssembly();
  // The base call stands last, so a root of the wrong kind or a missing assembly is refused before
  // anything has changed.
  if (!tree || !options || !assembly || !QoxDerivedCopier::Synchronize(root, nodes)) return false;

  // Must be worked out before TakeOptions, which overwrites the old values that are compared here.
  const bool bodies_change_kind =
      IsMSB() != tree->IsMSB() ||
      assembly->Has(CollectorFlag::kWorkSurface) != tree->IsWorkingBodyMode();
  TakeOptions(*tree, *options);
  if (bodies_change_kind) DropDerivedBodies();
  if (options->IsShrinkwrap()) options->ApplyExportOptions();
  // An upgrade stops here: it applies no shrinkwrap and records no seen occurrences.
  if (tree->IsMigrationMode()) return SynchronizeEntities(root, nodes, kSkipPostSynchronize);
  if (!options->ApplyShrinkwrap(TvxDATreeChoices::kCheckOnce) || !SynchronizeEntities(root, nodes))
    return false;
  // Recorded only after full success, so a failed synchronize leaves the earlier record in place.
  TvxSeenOccurrences::Record(assembly, GetSrcRootComp());
  return true;
}

void QoxDerivedAssemblyCopier::TakeOptions(const TvxRootDerCompNode& tree,
                                           const TvxDATreeChoices& choices) {
  // Synchronize has already checked that the assembly exists, so it is not tested again.
  QoxDerivedAssembly& assembly = *GetDerivedAssembly();
  assembly.SetAssocDV(tree.IsAssocDV());
  assembly.SetDV(tree.GetDV());
  assembly.Set(CollectorFlag::kMaintainColor, tree.IsMaintainColor());
  assembly.SetReducedMemoryMode(tree.IsRMM());
  assembly.SetMergeFacesFlag(tree.IsMergeFaces());
  assembly.SetDerivedAsWorkSurface(tree.IsWorkingBodyMode());
  assembly.SetCopyBodyOnJoinFail(choices.IsCopyBodyOnJoinFail());
  SetMSB(tree.IsMSB());

  // The definition tree has no say in these two.
  const QoxShrinkwrapSettings before = std::exchange(assembly.Shrinkwrap(), choices.Shrinkwrap());
  // The exchange has replaced all settings, so the two flags are put back from the former ones. If
  // kRemoveFaceByVis was on and the tree has it off, it stays on.
  for (const auto kept : {ShrinkwrapFlag::kLegacySingleBody, ShrinkwrapFlag::kRemoveFaceByVis})
    assembly.Shrinkwrap().Set(kept, before.Has(kept));
}

WyxResult QoxDerivedAssemblyCopier::RestorePendingBodies() {
  // The reopened tree lives only until this function returns, so the bodies that ApplyShrinkwrap
  // makes must reach the key builders before then.
  const std::unique_ptr<HlxRootDerivedNode> reopened = Edit();
  auto* root = dynamic_cast<TvxDATreeChoices*>(reopened.get());
  if (!root || !root->ApplyShrinkwrap(TvxDATreeChoices::kCheckAgain))
    return WyxResult::PostResultN(Hlx::kCannotSynchronize, Hlx::kSource,
                                  {GetDerivedAssembly()->GetLabel()});
  root->PassPendingBodies(GetRootEnt());
  return {};
}

// The synchronize that follows derives them again.
void QoxDerivedAssemblyCopier::DropDerivedBodies() {
  // The entries are collected first and destroyed afterwards, so the iterator does not walk a tree
  // that is changing under it.
  QoxDerivedEnts dropped;
  for (QoxBaseDerivedEntIterator it(GetRootEnt()); !it.IsDone(); ++it) {
    if (TvxOccurrenceKinds::MakesBody(it.GetKey())) dropped.push_back(it.GetEnt());
  }
  for (const auto& ent : dropped)
    if (ent) ent->Destroy();
}

bool QoxDerivedAssemblyCopier::UpdateStructure(QoxNodeSet* nodes) {
  // The bindings serve once. The member is emptied as they are destroyed, so the next update does
  // not apply them again.
  if (invalid_node_refs_) {
    invalid_node_refs_->ApplyNodeRefFixes(this);
    Zmo::Destroy(std::exchange(invalid_node_refs_, {}));
  }
  // While the source's root component cannot be reached, the flag stays set, and a later update
  // makes the moves.
  if (const auto assembly = GetDerivedAssembly();
      assembly && assembly->IsAssyRestructure() && GetSrcRootComp()) {
    assembly->SetAssyRestructure(false);
    RestructureByOccurrencePath();
  }
  return QoxDerivedCopier::UpdateStructure(nodes);
}

// A key builder comes before those below it, which move with it; so one pass finds every move.
void QoxDerivedAssemblyCopier::RestructureByOccurrencePath() {
  const ComponentKey primary = GetPrimaryKey();
  if (!primary) return;
  // The list is complete before the first move, because moving entries changes the tree that the
  // iterator walks.
  std::vector<ComponentKey> occurrences;
  for (QoxDerCompNodeIterator it(primary->GetParent()); !it.IsDone(); ++it)
    occurrences.push_back(ZmoCast<QoxDerivedCompKeyBuilder>(it.GetKey()));

  const ZmoRef<QoxComponent> source = GetSrcRootComp();
  for (const ComponentKey& occurrence : occurrences) {
    if (!occurrence) continue;
    // The path is resolved against the source as it is now, and only an occurrence reported as
    // restructured is moved. If its new path already has a key builder, it stays where it is.
    const auto found = QoxOccurrenceUtil::Resolve(source, occurrence.Peek()->GetSrcPath());
    if (!found.restructured) continue;
    const QoxPassiveOccPath path = QoxOccurrence(source, found.instances).GetPassivePath();
    if (!primary->FindCompKeyOf(path)) MoveTo(primary, occurrence, path);
  }
  // Must wait until all moves are done. An occurrence without a key builder at its new place is
  // taken for an excluded one, and before its move a derived occurrence would look just the same.
  for (const ComponentKey& occurrence : occurrences)
    if (occurrence) KeepMovedExclusions(primary, occurrence);
}

bool QoxDerivedAssemblyCopier::OnProcessDiagnoses(const QoxDerivedObjDiagnosisVec& diagnoses) {
  QoxDerivedObjDiagnosisVec unexported = diagnoses;
  // Only sources that are no longer exported are reported here; other diagnoses are left out of
  // the list.
  std::erase_if(unexported,
                [](const auto& entry) { return !entry.Has(QoxDerivedObjDiagnosis::kNotExported); });
  return QoxDerivedUtil::ReportMissingSources(*this, unexported, "Derived/DerivedAssembly");
}

// Naming the preserved faces as dependencies ties the copier to them. SetPreservedFaces has to
// announce each change of the list for that reason.
void QoxDerivedAssemblyCopier::GetDependencies(QoxDependencies& dependencies) const {
  QoxDerivedCopier::GetDependencies(dependencies);
  dependencies.AddAll(preserved_faces_);
}

std::unique_ptr<HlxRootDerivedNode> QoxDerivedAssemblyCopier::OnGetRootNode() const {
  return TvxOccurrenceKinds::NewRootNode();
}

void QoxDerivedAssemblyCopier::BeforeDestroy() {
  // The waiting bindings belong to the copier and go with it, before the base tears down the rest.
  Zmo::Destroy(invalid_node_refs_);
  QoxDerivedCopier::BeforeDestroy();
}

void QoxDerivedAssemblyCopier::Fields(ZmoFields& f) {
  // Older revisions have another layout and are read by OlderFields alone. From this revision on,
  // the bindings come first and the faces second, and that order is part of the stored format.
  if (f.Revision() < kRevisionWithPreservedFaces) return OlderFields(f);
  f(invalid_node_refs_, Owned{});
  f(preserved_faces_);
}
