/*
 * Keeps the block definitions of a derive in step with their sources. Synchronizing first makes
 * sure that the derive holds each needed definition, the parameters of its dimensions and the
 * definitions nested in it; the folder then orders them for compute. An update clones the geometry
 * at the derive's scale, copies the constraints onto that geometry, and last sets the dimension
 * values from the source. These steps share a map from source constraint id to copy, which also
 * decides what is cloned again, what is destroyed and what is released when the link is broken.
 */
#include "module/derive/sketches/block_def_keys.h"

#include <cstdio>
#include <set>

#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/comp_node.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/check_sum.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/documents/part.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/patterns.h"
#include "platform/model/sketches/point2.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/states/transform.h"
#include "platform/storage/clone_commander.h"

TVQO_DEFINE(QoxDerivedSketchBlockDefFolderKeyBuilder, "{8EDEE6CB-ACAC-43FD-BA65-70D9295A5E30}");
// Revision 0 had the same fields; its instances were shown without their nested ones.
TVQO_DEFINE(QoxSketchBlockDefKeyBuilder, "{EE311CA5-843A-4F90-976A-F308D55FBEF9}", .revision = 1,
            .reads_older = {0});

namespace {

const TvxDerivedCompSrcKey* ComponentKeyAbove(const HlxBaseDerivedNode* node) {
  // The walk starts at the node itself, so a component node finds its own key. A null node, or a
  // chain without a component, gives null.
  for (const HlxBaseDerivedNode* above = node; above; above = above->GetParent())
    if (const auto* component = dynamic_cast<const TvxDerCompMultiNode*>(above))
      return component->GetCompKey();
  return nullptr;
}

// The derive that made a node of the target, when that is a derive of a part that is not
// suppressed.
ZmoRef<QoxDerivedCopier> LiveCopierOf(const ZmoRef<QoxNode>& node) {
  const auto fragment = node ? node.Peek()->GetFragment() : nullptr;
  const auto copier =
      fragment ? fragment.Peek()->GetImmediateKindOfPredecessor<QoxDerivedCopier>(node) : nullptr;
  // Asks for a part as container, so a copier found in any other kind of document counts as none.
  if (!copier || !ZmoIs<QoxPart>(fragment.Peek()->GetContainer())) return {};
  const auto collector = copier.Peek()->GetDerivedCollector();
  return collector && !collector.Peek()->IsLinkSuppressed() ? copier : nullptr;
}

// "_2.0X" for a scale of 2: one decimal, rounded.
std::optional<std::wstring> ScaleSuffix(double scale) {
  char digits[32];
  // snprintf returns the length it wanted to write, which for a huge scale exceeds the buffer.
  // Measuring up to the terminator keeps the copy within what was written. Scales that round alike
  // share a suffix: 2.01 and 2.04 both give "_2.0X".
  if (std::snprintf(digits, sizeof digits, "_%.1fX", scale) <= 0) return std::nullopt;
  return std::wstring(digits, digits + std::char_traits<char>::length(digits));
}

// Whether the label ends in a scale suffix, as "_2.0X".
bool ShowsAScale(const std::wstring& label) {
  // In "Gear_2.0X" the last X is at 8 and the point at 6. The X need not be the final character,
  // so a numbered label such as "Gear_2.0X_1" passes too. The lower bound on x keeps the index
  // valid.
  const size_t x = label.rfind(L'X');
  return x != std::wstring::npos && x >= 3 && label[x - 2] == L'.';
}

// The sketch's own checksum leaves the constraints out; a definition copies them, so they count.
uint32_t BlockCheckSumOf(const QoxSketchRigidSetDef& source, double scale) {
  CheckSum_CRC32 sum;
  // The scale goes in together with the source's own checksum, so a changed scale alone makes the
  // stored sum differ.
  sum.Add(QoxSketch2dKeyBuilder::MakeSrcCheckSum(source.GetCheckSumValue(),
                                                 ZuGeMatrix3d::scaling(scale)));
  for (const auto& constraint : source.GetConstraints()) {
    sum.Add(constraint.Peek()->GetNodeId());
    // A null node adds 0 and is not skipped, so a constraint that loses a node gets another sum
    // than before.
    for (const auto& node : constraint.Peek()->GetNodes())
      sum.Add(node ? node.Peek()->GetNodeId() : 0);
    const auto dimension = ZmoCast<QoxConstraint2>(constraint);
    // The value counts as well as the ids: a dimension edited from 5 to 6 keeps its nodes but must
    // still lead to an update.
    if (const auto parameter = dimension ? dimension.Peek()->GetParameter() : nullptr)
      sum.Add(parameter.Peek()->GetValue());
  }
  // One value is reserved to mean that there is no checksum. A real sum that happens to equal it
  // is moved up by one, so the two cannot be confused.
  return sum.GetValue() == QoxSketch::kNoCheckSum ? QoxSketch::kNoCheckSum + 1 : sum.GetValue();
}

using Constraints = std::vector<ZmoRef<QoxSketchConstraint>>;

// A pattern dimension comes with its pattern, and the pattern with the constraints that belong to
// it, so that a copy of the one never stands without the other.
void AddPatternsOfDimensions(Constraints& constraints) {
  // Additions are gathered apart because appending to the list while looping over it could
  // invalidate the loop's iterators. The count tests, here and in the last loop, keep a pattern
  // shared by two dimensions from being listed twice.
  Constraints extra;
  const auto add = [&](const ZmoRef<QoxSketchConstraint>& constraint) {
    if (constraint && !std::ranges::count(extra, constraint)) extra.push_back(constraint);
  };
  for (const auto& constraint : constraints) {
    const auto dimension = ZmoCast<QoxPatternDim2>(constraint);
    const auto pattern = dimension ? dimension.Peek()->GetPattern() : nullptr;
    if (!pattern) continue;
    add(pattern);
    for (const auto& member : pattern.Peek()->GetPatternConstraints()) add(member);
  }
  for (const auto& constraint : extra)
    if (!std::ranges::count(constraints, constraint)) constraints.push_back(constraint);
}

}  // namespace

void QoxDerivedSketchBlockDefFolderKeyBuilder::GetAllSbDefs(
    std::vector<ZmoRef<QoxSketchBlockDefKeyBuilder>>& definitions) const {
  // Appends to the caller's list without clearing it, and leaves it as it was when the folder has
  // no entity. Children that are null or have another kind of key are passed over.
  const auto ent = GetMultiEnt();
  if (!ent) return;
  for (const auto& child : ent.Peek()->GetChildren())
    if (auto key =
            child ? ZmoCast<QoxSketchBlockDefKeyBuilder>(child.Peek()->GetSrcInfo()) : nullptr)
      definitions.push_back(std::move(key));
}

bool QoxDerivedSketchBlockDefFolderKeyBuilder::OnGetComputeOrder(const QoxDerivedEnts& children,
                                                                 QoxDerivedEnts& order) {
  // Source definitions, each after those that it places, in the order they were made.
  std::vector<std::pair<ZmoRef<QoxSketchRigidSetDef>, ZmoRef<QoxBaseDerivedEnt>>> live;
  // Children without a source definition have no nesting to follow, so they are set aside in their
  // given order and appended at the end.
  QoxDerivedEnts gone;
  for (const auto& child : children) {
    const auto key = child ? ZmoCast<QoxDerivedObjKeyBuilder>(child.Peek()->GetSrcInfo()) : nullptr;
    const auto source = key ? ZmoCast<QoxSketchRigidSetDef>(key.Peek()->GetSrcNode()) : nullptr;
    if (source)
      live.emplace_back(source, child);
    else
      gone.push_back(child);
  }
  // Sorting by node id makes the result independent of the order of the children wherever nesting
  // does not decide.
  std::ranges::stable_sort(live, {}, [](const auto& entry) { return entry.first->GetNodeId(); });
  std::set<ZmoRef<QoxBaseDerivedEnt>> placed;
  // Depth first: what a definition places goes in before the definition itself. If A with id 10
  // places B with id 20, the sort gives A, B; placing A first descends to B, so the order becomes
  // B, A, and the later turn of B finds it placed. An entity is marked after its inner ones, so a
  // cycle is ended by the depth limit and not by the set.
  const auto place = [&](const auto& self, size_t index, int depth) -> void {
    const auto& [definition, ent] = live[index];
    if (placed.contains(ent) || depth > 64) return;
    for (const auto& inner : definition.Peek()->GetSketchBlockDefs(false))
      for (size_t other = 0; other < live.size(); ++other)
        if (live[other].first == inner) self(self, other, depth + 1);
    if (placed.insert(ent).second) order.push_back(ent);
  };
  // Each definition gets a turn at depth 0, so one that was cut off at the depth limit is still
  // placed.
  for (size_t index = 0; index < live.size(); ++index) place(place, index, 0);
  order.insert(order.end(), gone.begin(), gone.end());
  return true;
}

bool TvxDerivedSketchBlockDefFolderSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                                    const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // A builder that is already there is kept, which lets a derived key supply its own before
  // calling this.
  if (!key_builder) key_builder = Zmo::New<QoxDerivedSketchBlockDefFolderKeyBuilder>(ent, ent);
  return TvxDerivedFolderSrcKey::OnCreate(key_builder, ent);
}

bool TvxSketchBlockDefSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                       const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  key_builder = Zmo::New<QoxSketchBlockDefKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}

void QoxSketchBlockDefKeyBuilder::Fields(ZmoFields& f) { f(constraints_, NotCloned{}); }

ZmoRef<QoxSketchConstraint> QoxSketchBlockDefKeyBuilder::FindConstraint(
    const ZmoRef<QoxSketchConstraint>& source) const {
  // A null source and an id without an entry both come back as null, which CopyConstraints reads
  // as not copied yet.
  const auto entry = source ? constraints_.find(source.Peek()->GetNodeId()) : constraints_.end();
  return entry == constraints_.end() ? nullptr : ZmoCast<QoxSketchConstraint>(entry->second);
}

void QoxSketchBlockDefKeyBuilder::EraseConstraint(const ZmoRef<QoxNode>& derived) {
  // The map is keyed by source id and here only the copy is known, hence the linear search. A node
  // that is no copy of this builder changes nothing.
  const auto entry =
      std::ranges::find_if(constraints_, [&](const auto& pair) { return pair.second == derived; });
  if (entry != constraints_.end()) constraints_.erase(entry);
}

bool QoxSketchBlockDefKeyBuilder::EnsureDerived(const TvxDerivedCompSrcKey& component,
                                                QoxDerivedCompKeyBuilder& owner,
                                                const ZmoRef<QoxSketchRigidSetDef>& definition,
                                                QoxNodeSet& nodes) {
  // True means that nothing stands in the way: a null object or one that the owner already holds
  // needs no work, so synchronizing again adds nothing twice. False is left for an add that fails.
  const auto ensure = [&](const ZmoRef<QoxNode>& object) {
    if (!object || owner.FindSrcKeyOf(object)) return true;
    const TvxDerivedObjSrcKey* key = component.FindSrcKeyOf(object);
    // What the source does not offer stays out: a dimension then brings its own parameter.
    if (!key) return true;
    const auto added = owner.AddObj(key);
    if (!added) return false;
    added->SetDerivedByDep(true);
    // A newly added definition is synchronized at once, which brings in the parameters and
    // definitions that it needs in its turn. Parameters have nothing further to bring.
    return ZmoIs<QoxSketchRigidSetDef>(object) ? added->OnPostSynchronize(key->GetParent(), nodes)
                                               : true;
  };
  // A null definition is a failure here, unlike a null parameter below, which the helper accepts.
  if (!definition || !ensure(definition)) return false;
  for (const auto& constraint : definition.Peek()->GetConstraints())
    if (const auto dimension = ZmoCast<QoxConstraint2>(constraint);
        dimension && !ensure(dimension.Peek()->GetParameter()))
      return false;
  for (const auto& nested : definition.Peek()->GetSketchBlockDefs(true))
    if (!ensure(nested)) return false;
  return true;
}

bool QoxSketchBlockDefKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node,
                                                    QoxNodeSet& nodes) {
  const TvxDerivedCompSrcKey* component = ComponentKeyAbove(node);
  const auto owner = GetParentCompSrcKey();
  // The result is dropped on purpose of the flow: a dependency that cannot be added does not fail
  // this definition's own synchronizing, whereas the sketch builder's version returns false.
  if (node && component && owner)
    (void)EnsureDerived(*component, *owner, ZmoCast<QoxSketchRigidSetDef>(GetSrcNode()), nodes);
  return QoxSketch2dKeyBuilder::OnPostSynchronize(node, nodes);
}

bool QoxSketchBlockDefKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                              const ZmoRef<QoxFragment>& fragment) {
  // The transform comes first because the definition is constructed with it.
  const auto transform = Zmo::New<QoxTransform>(fragment, fragment);
  const auto definition = Zmo::New<QoxSketchRigidSetDef>(fragment, fragment, transform);
  SetTrgNode(definition);
  if (const auto copier = GetCopier()) {
    // The definition brings a normal and a transform of its own; the copier is told of both here
    // as new nodes.
    copier->AddToNewNodes(definition->GetNormal());
    copier->AddToNewNodes(transform);
  }
  // CanBreakLinkDerivedSBDef tests kDerivedBlock, and OnMakeIndependent clears it together with
  // kMadeByDerive.
  definition->SetFlag(QoxBlockDefFlag::kDerivedBlock);
  definition->SetFlag(QoxBlockDefFlag::kCopiesPointUses);
  definition->SetFlag(QoxBlockDefFlag::kMadeByDerive);
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

bool QoxSketchBlockDefKeyBuilder::OnGetNewBrowserParent(
    const ZmoRef<QoxNode>&, ZmoRef<QoxNode>& parent,
    QoxBrowserUtil::EInsertionLocationType& location) {
  const auto target = GetTrgNode();
  parent = QoxSketchUtil::GetSketchRigidSetsFolder(target ? target.Peek()->GetFragment() : nullptr);
  location = QoxBrowserUtil::kLastChild;
  return true;
}

double QoxSketchBlockDefKeyBuilder::DeriveScale() const {
  // Each missing link of the chain, from copier to scale parameter, falls back to 1.0, so a derive
  // without a transform leaves sizes as they are.
  const auto copier = GetCopier();
  const auto constraint = copier ? copier.Peek()->GetDerivedTransform() : nullptr;
  const auto scale = constraint ? constraint.Peek()->GetScale() : nullptr;
  return scale ? scale.Peek()->GetValue() : 1.0;
}

bool QoxSketchBlockDefKeyBuilder::OnUpdateNode(QoxComputeContext* context,
                                               const ZmoRef<QoxNode>& node, bool& built) {
  const auto source = ZmoCast<QoxSketchRigidSetDef>(node);
  const auto target = ZmoCast<QoxSketchRigidSetDef>(GetTrgNode());
  if (!source || !target) return false;
  const auto collector = GetDerCollector();
  // The scale counts too: a new scale is no reason to leave the definition as it was.
  const double scale = DeriveScale();
  const uint32_t check_sum = BlockCheckSumOf(*source.Peek(), scale);
  // Skipping takes all four: nothing freshly built, an equal sum, a collector, and its
  // source-driven flag. With the flag off the update runs even when the source is unchanged.
  if (!built && check_sum == GetSrcCheckSum() && collector &&
      collector.Peek()->Has(CollectorFlag::kSourceDriven))
    return true;
  target->SetDescription(source.Peek()->GetDescription());
  SetTrgNode(target);

  // Geometry has to come before the constraints: CopyConstraints ties its clones to the derived
  // geometry found through GetSketchGeom.
  CloneSketchGeometry(source, target, ZuGeMatrix2d::scaling(scale), ArcDirection::kKeep);
  // A member of a part family numbers its instances afresh, and takes no constraints over; those
  // that it holds are still scaled.
  const auto owner = GetParentCompSrcKey();
  const bool is_family_member = owner && owner.Peek()->DerivesFamilyMember();
  for (const auto& instance : target->GetNestedInstances()) {
    if (is_family_member) instance->GenerateInstanceIndex();
    // An instance that already shows in the browser is left alone, so repeated updates do not
    // rebuild its entry.
    if (!instance.Peek()->IsBrowserVisible()) {
      QoxSketchUtil::UpdateBrowserForInstance(instance, target, target);
      QoxSketchUtil::ShowNestedInstances(instance);
    }
  }
  if (!is_family_member) CopyConstraints(source, target);
  // Runs after the copying, because a fresh copy may bring a parameter that still has the source's
  // value. It runs for family members too, over whatever copies the map holds.
  ScaleConstraints(scale);
  target->SetInsertPoint(GetDerivedEntity<QoxPoint2>(source.Peek()->GetInsertPoint()));
  // Stored after the work, so the early exits above leave the old sum standing and do not pass the
  // definition off as current.
  SetSrcCheckSum(check_sum);
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxSketchBlockDefKeyBuilder::OnUpdateBrowser(bool) {
  const double scale = DeriveScale();
  // Written as a negation so that a scale that is not a number is refused along with zero and
  // negative ones.
  if (!(scale > 0)) return false;
  const auto source = GetSrcNode();
  const auto target = ZmoCast<QoxSketchRigidSetDef>(GetTrgNode());
  if (!source || !target) return false;
  const std::wstring source_label = source.Peek()->GetBrowserLabel();
  const std::wstring target_label = target.Peek()->GetBrowserLabel();
  // With the source label "Gear", a scale of 2 gives "Gear_2.0X". Back at 1, the target's old
  // label shows a scale, so it becomes "Gear_1.0X", and later runs arrive at the same label again.
  // A target that never showed a scale gets plain "Gear".
  std::wstring label = source_label;
  if (scale != 1.0) {
    const auto suffix = ScaleSuffix(scale);
    if (!suffix) return false;
    label += *suffix;
  } else if (target_label != source_label && !target_label.empty() && ShowsAScale(target_label)) {
    // The label showed another scale before.
    label += L"_1.0X";
  }
  if (label == target_label) return true;

  // The definition's own label does not count as taken.
  const auto fragment = target.Peek()->GetFragment();
  // If another node holds "Gear_2.0X", this one becomes "Gear_2.0X_1". On the next run the loop
  // stops at that same label because it is the target's own; otherwise the number would climb with
  // each update.
  std::wstring candidate = label;
  for (int n = 1;
       candidate != target_label && QoxBrowserUtil::DoesBrowserLabelExist(fragment, candidate); ++n)
    candidate = label + L"_" + std::to_wstring(n);
  if (candidate == target_label) return true;
  target->SetBrowserLabel(candidate);
  if (const auto part = ZmoCast<QoxPart>(fragment.Peek()->GetContainer()))
    part->GetStopNode()->MarkEdited();
  // The instances are refreshed after the new label is set, each within the sketch that it stands
  // in.
  for (const auto& instance : target.Peek()->GetInstances())
    QoxSketchUtil::UpdateBrowserForInstance(instance, instance.Peek()->GetPlanarSketch(),
                                            instance.Peek()->GetPlanarSketch());
  return true;
}

ZmoRef<QoxNode> QoxSketchBlockDefKeyBuilder::DerivedParameterOf(
    const ZmoRef<QoxNode>& parameter) const {
  const auto owner = GetParentCompSrcKey();
  // Null when the derive does not hold the parameter; CopyConstraints then clones the parameter
  // with its dimension.
  const auto key = parameter && owner ? owner.Peek()->FindSrcKeyOf(parameter) : nullptr;
  return key ? key.Peek()->GetTrgNode() : nullptr;
}

void QoxSketchBlockDefKeyBuilder::DropParameterOf(
    const ZmoRef<QoxSketchConstraint>& constraint) const {
  const auto dimension = ZmoCast<QoxConstraint2>(constraint);
  const auto parameter = dimension ? dimension.Peek()->GetParameter() : nullptr;
  const auto owner = GetParentCompSrcKey();
  if (!parameter || !owner) return;
  // The parameter stays in the part; only its link to the source goes.
  if (const auto key = owner.Peek()->FindSrcKeyOf(parameter); key && key.Peek()->GetParent())
    key.Peek()->GetParent()->Destroy(true);
  if (const auto copier = GetCopier()) copier->RemoveFromDeletedNodes(parameter);
}

void QoxSketchBlockDefKeyBuilder::CopyConstraints(const ZmoRef<QoxSketchRigidSetDef>& source,
                                                  const ZmoRef<QoxSketchRigidSetDef>& target) {
  // Entries whose copy is null go first, so a source constraint that lost its copy is cloned again
  // below.
  std::erase_if(constraints_, [](const auto& entry) { return !entry.second; });
  auto sources = source.Peek()->GetConstraints();
  // Starts as everything in the target. Each copy that a source constraint still claims is struck
  // off, and what remains is the leftover.
  auto stale = target.Peek()->GetConstraints();
  if (sources.empty() && stale.empty()) return;
  AddPatternsOfDimensions(sources);
  AddPatternsOfDimensions(stale);
  // Has to run before the matching loop: a dimension forgotten here finds no copy there, is cloned
  // again, and its old copy stays in the stale list.
  ForgetStalePatternDimensions(sources, stale);

  ZmoCloneCommander commander;
  // Clones refer to the target's fragment and definition wherever the originals refer to the
  // source's.
  commander.Map(source.Peek()->GetFragment(), target.Peek()->GetFragment());
  commander.Map(source, target);
  std::vector<ZmoRef<QoxSketchConstraint>> to_clone;
  for (const auto& constraint : sources) {
    if (const auto copy = FindConstraint(constraint)) {
      if (const auto it = std::ranges::find(stale, copy); it != stale.end()) stale.erase(it);
      // An existing copy is mapped and not cloned, so new clones that refer to this constraint
      // meet the copy already in place.
      commander.Map(constraint, copy);
      // A tie copied earlier is given the derived counterparts of the instances that its source
      // lists from node 1 on, so that instances added to the source later are covered.
      if (const auto tie = ZmoCast<QoxRigidSetInstanceConstraint2>(copy))
        for (size_t i = 1; i < constraint.Peek()->GetNodes().size(); ++i)
          if (ZmoIs<QoxRigidSetInstance2>(constraint.Peek()->GetNodes()[i]))
            tie->AddGeometry(GetDerivedEntity(constraint.Peek()->GetNodes()[i]));
      continue;
    }
    // What reaches outside the definition is not copied.
    const bool reaches_out =
        std::ranges::any_of(constraint.Peek()->GetNodes(), [&](const auto& node) {
          const auto flat = ZmoCast<QoxGeometry2>(node);
          return flat && flat.Peek()->GetPlanarSketch() != ZmoRef<QoxPlanarSketch>(source);
        });
    if (reaches_out) continue;
    commander.Add(constraint);
    to_clone.push_back(constraint);
    // A dimension keeps to the derived parameter, or brings a copy of its own.
    if (const auto dimension = ZmoCast<QoxConstraint2>(constraint)) {
      const auto parameter = dimension.Peek()->GetParameter();
      if (const auto derived = DerivedParameterOf(parameter))
        commander.Map(parameter, derived);
      else if (parameter)
        commander.Add(parameter);
    }
  }
  // Leaves the map before the parameters in use are gathered below; otherwise a leftover copy
  // would count as a user of its own parameter.
  for (const auto& copy : stale) EraseConstraint(copy);

  const QoxFragment& source_fragment = *source.Peek()->GetFragment().Peek();
  // The ids are those of source nodes. Mapping each original to its derived node, before the
  // cloning starts, makes the cloned constraints act on the derived geometry.
  for (const auto& [id, derived] : GetSketchGeom())
    if (const auto original = source_fragment.GetNode(id); original && derived)
      commander.Map(original, derived);
  commander.MapSegment(Zmo::SegmentOf(source), Zmo::SegmentOf(target));
  // When cloning fails no copies are added, but the clean-up of stale ones below still runs.
  if (!to_clone.empty() && commander.CloneObjects().Succeeded()) {
    for (const auto& constraint : to_clone) {
      const auto clone = commander.CloneOf(constraint);
      if (!clone) continue;
      // The flag marks the constraint as a copy; the clean-up below destroys a leftover only if it
      // is set.
      clone->SetFlag(QoxBlockDefFlag::kDerivedConstraint);
      AddConstraint(constraint.Peek()->GetNodeId(), clone);
      if (const auto copier = GetCopier()) copier->AddToEditedNodes(clone);
      target->AddConstraint(clone);
    }
  }

  // Copies whose source is gone, or that a fresh copy replaces. A parameter that a copy in use
  // shares stays derived.
  std::set<ZmoRef<QoxReal>> in_use;
  // Fresh clones are in the map by now. When a forgotten dimension was cloned again onto the same
  // derived parameter, the old copy goes while the parameter keeps its link.
  for (const auto& [id, derived] : constraints_)
    if (const auto dimension = ZmoCast<QoxConstraint2>(derived))
      in_use.insert(dimension.Peek()->GetParameter());
  for (const auto& copy : stale) {
    // A constraint in the target without the flag is no copy from the source and stays, though no
    // source constraint claims it.
    if (!copy || !copy.Peek()->IsFlagOn(QoxBlockDefFlag::kDerivedConstraint)) continue;
    const auto dimension = ZmoCast<QoxConstraint2>(copy);
    // The parameter is reached through the constraint, so it is dealt with before the constraint
    // is destroyed.
    if (!dimension || !in_use.contains(dimension.Peek()->GetParameter())) DropParameterOf(copy);
    Zmo::Destroy(copy);
  }
}

// A copied pattern dimension whose pattern is gone, or whose pattern is a copy that no source
// constraint claims any more, is copied afresh along with the pattern.
void QoxSketchBlockDefKeyBuilder::ForgetStalePatternDimensions(const Constraints& sources,
                                                               const Constraints& copies) {
  // The target's constraints less those that the map still ties to a source constraint.
  Constraints unclaimed = copies;
  std::vector<ZmoRef<QoxPatternDim2>> dimensions;
  for (const auto& constraint : sources) {
    const auto copy = FindConstraint(constraint);
    if (!copy) continue;
    if (const auto it = std::ranges::find(unclaimed, copy); it != unclaimed.end())
      unclaimed.erase(it);
    const auto dimension = ZmoCast<QoxPatternDim2>(copy);
    if (!dimension) continue;
    if (!dimension.Peek()->GetPattern())
      EraseConstraint(dimension);
    else
      dimensions.push_back(dimension);
  }
  if (unclaimed.empty()) return;
  // A second pass, since a pattern may be claimed by a source that comes after its dimension; the
  // unclaimed list is final once the first loop has ended.
  for (const auto& dimension : dimensions)
    if (std::ranges::count(unclaimed, dimension.Peek()->GetPattern())) EraseConstraint(dimension);
}

void QoxSketchBlockDefKeyBuilder::ScaleConstraints(double factor) const {
  const auto source = GetSrcNode();
  if (!source) return;
  const QoxFragment& source_fragment = *source.Peek()->GetFragment().Peek();
  // From the source's value, so that a compute that finds the value scaled does not scale it
  // again; a parameter that two dimensions share is set once. Only lengths change with size: a
  // count or an angle takes the source's value as it is.
  std::set<ZmoRef<QoxReal>> done;
  for (const auto& [id, derived] : constraints_) {
    const auto copy = ZmoCast<QoxConstraint2>(derived);
    const auto original = ZmoCast<QoxConstraint2>(source_fragment.GetNode(id));
    const auto parameter = copy ? copy.Peek()->GetParameter() : nullptr;
    const auto source_parameter = original ? original.Peek()->GetParameter() : nullptr;
    // The insertion is tested last, so a parameter is marked done just when both sides have one.
    // Of two dimensions that share it, the one with the lower source id decides.
    if (!parameter || !source_parameter || !done.insert(parameter).second) continue;
    const bool is_length = copy.Peek()->IsLengthDimension() && original.Peek()->IsLengthDimension();
    // A source length of 5 at factor 2 gives 10, on this compute and on the next; an angle of 30
    // stays 30. Both the copy and its original must be lengths for the factor to apply.
    const double value = source_parameter.Peek()->GetValue() * (is_length ? factor : 1.0);
    // An equal value is not written, which spares the parameter an edit on each compute.
    if (parameter.Peek()->GetValue() != value) parameter->EditValue(value);
  }
}

DependentRole QoxSketchBlockDefKeyBuilder::OnIsInUse(const ZmoRef<QoxNode>& node) const {
  // The browser folder holds every definition, and uses none.
  if (ZmoIs<QoxSketchRigidSetsFolder>(node)) return DependentRole::kNoUse;
  // A dimension that this builder copied is no use of its own; dimensions outside the map, and
  // other constraints, go to the base for an answer.
  if (ZmoIs<QoxConstraint2>(node) &&
      std::ranges::any_of(constraints_, [&](const auto& entry) { return entry.second == node; }))
    return DependentRole::kNoUse;
  return QoxSketch2dKeyBuilder::OnIsInUse(node);
}

void QoxSketchBlockDefKeyBuilder::OnDropDerivedGeometry(const ZmoRef<QoxGeometry>& geometry) {
  const auto target = ZmoCast<QoxSketchRigidSetDef>(GetTrgNode());
  if (!target) return;
  for (const auto& constraint : target.Peek()->GetRelatedConstraints(geometry)) {
    if (!ZmoIs<QoxConstraint2>(constraint)) continue;
    // Without its entry the dimension no longer counts as the copy of its source, so a later
    // CopyConstraints can clone it again. Constraints that are not dimensions keep theirs.
    EraseConstraint(constraint);
    DropParameterOf(constraint);
  }
}

bool QoxSketchBlockDefKeyBuilder::OnMakeIndependent(bool force) {
  // The flags are taken off while the map still leads to the copies. Once cleared, they are
  // ordinary constraints of the definition, and the builder keeps no hold on them.
  for (const auto& [id, derived] : constraints_)
    if (derived) derived->UnsetFlag(QoxBlockDefFlag::kDerivedConstraint);
  constraints_.clear();
  if (const auto target = GetTrgNode())
    target->UnsetFlag(QoxBlockDefFlag::kMadeByDerive | QoxBlockDefFlag::kDerivedBlock);
  return QoxSketch2dKeyBuilder::OnMakeIndependent(force);
}

void QoxSketchBlockDefKeyBuilder::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxSketch2dKeyBuilder::Dump_Attributes(attributes);
  std::vector<std::vector<std::wstring>> rows;
  for (const auto& [id, derived] : constraints_)
    rows.push_back({std::to_wstring(id), ZmoDumpAttrs::GetName(derived)});
  if (!rows.empty()) attributes.AddTable("Constraints", rows);
}

bool QoxSketchBlockDefKeyBuilder::CanBreakLinkDerivedSBDef(
    const QoxSketchRigidSetDefs& definitions) {
  // all_of is true for an empty list, so that case is refused beforehand.
  if (definitions.empty()) return false;
  return std::ranges::all_of(definitions, [](const ZmoRef<QoxSketchRigidSetDef>& definition) {
    if (!definition || !definition.Peek()->IsFlagOn(QoxBlockDefFlag::kDerivedBlock) ||
        !LiveCopierOf(definition))
      return false;
    // One instance that is itself derived is enough to refuse, as are a missing derived flag and a
    // derive whose link is suppressed.
    return std::ranges::none_of(definition.Peek()->GetInstances(), [](const auto& instance) {
      return instance.Peek()->IsFlagOn(QoxGeomFlag::kDerived);
    });
  });
}

WyxResult QoxSketchBlockDefKeyBuilder::BreakLinkDerivedSBDef(
    const QoxSketchRigidSetDefs& definitions) {
  ZmoRef<QoxPart> part;
  for (const auto& definition : definitions) {
    const auto copier = LiveCopierOf(definition);
    if (!copier) break;
    // The list is taken to belong to one part: the part of the first definition is the one
    // recomputed at the end.
    if (!part) part = ZmoCast<QoxPart>(copier.Peek()->GetFragment().Peek()->GetContainer());
    const auto key =
        ZmoCast<QoxSketchBlockDefKeyBuilder>(copier.Peek()->FindKeyOfTarget(definition));
    if (const auto ent = key ? key.Peek()->GetParent() : nullptr) {
      // The definition is made independent while its entity still exists; the entity, which stands
      // for the link, is destroyed after that.
      ent->MakeIndependent(true);
      ent->Destroy(true);
    }
  }
  if (part) (void)QoxComputeEngine::Recompute(part.Peek()->GetFragment());
  return {};
}

// The sketch key builder's dealings with block definitions live here, beside them.
bool QoxSketch2dKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) {
  const auto source = ZmoCast<QoxPlanarSketch>(GetSrcNode());
  const auto owner = GetParentCompSrcKey();
  const TvxDerivedCompSrcKey* component = ComponentKeyAbove(node);
  // Definitions are left out because their own override calls EnsureDerived before it comes here.
  // For a plain sketch, the first definition that cannot be added ends the synchronizing with
  // false.
  if (source && owner && component && !ZmoIs<QoxSketchRigidSetDef>(source))
    for (const auto& definition : source.Peek()->GetSketchBlockDefs(false))
      if (!QoxSketchBlockDefKeyBuilder::EnsureDerived(*component, *owner, definition, nodes))
        return false;
  return QoxDerivedObjKeyBuilder::OnPostSynchronize(node, nodes);
}

void QoxSketch2dKeyBuilder::MapBlockDefinitions(ZmoCloneCommander& commander) const {
  const auto owner = GetParentCompSrcKey();
  const auto folder = owner ? ZmoCast<QoxDerivedSketchBlockDefFolderKeyBuilder>(
                                  owner.Peek()->FindFolderKey(FolderType::kBlocks))
                            : nullptr;
  // A derive without a blocks folder has no derived definitions, so nothing is mapped.
  if (!folder) return;
  std::vector<ZmoRef<QoxSketchBlockDefKeyBuilder>> definitions;
  folder.Peek()->GetAllSbDefs(definitions);
  for (const auto& key : definitions) {
    const auto source = key.Peek()->GetSrcNode();
    const auto target = key.Peek()->GetTrgNode();
    if (!source || !target) continue;
    // Lets cloned instances refer to the derived definition in place of the source's. A key that
    // lacks either side is passed over.
    commander.Map(source, target);
    // A builder that is itself a definition's gets its definition mapped but not its geometry; for
    // the others, nodes that instances refer to inside a definition are mapped as well.
    if (key.Peek() == this) continue;
    const QoxFragment& fragment = *source.Peek()->GetFragment().Peek();
    for (const auto& [id, derived] : key.Peek()->GetSketchGeom())
      if (const auto original = fragment.GetNode(id); original && derived)
        commander.Map(original, derived);
  }
}
