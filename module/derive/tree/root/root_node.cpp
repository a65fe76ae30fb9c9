/*
 * Holds the root of a derive's definition tree: it finds and checks the source, keeps the options
 * and builds the nodes of a new derive. Setup runs from InitializeFrom or an existing collector
 * through OpenSource, which must succeed before names and options are read from the source.
 * GetSrcRoot then settles which document counts as the source for all other methods. State changes
 * pass through OnNotifStateChange, where an associative design view can overrule them. OnBuild
 * creates definition, transform and constraint in that order and leaves the rest to the copier.
 */
#include "module/derive/tree/root/root_node.h"

#include "module/derive/tree/derived_sketch_util.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/root/root_key_builder.h"
#include "module/derive/tree/root/source_design_view.h"
#include "module/resources/message_ids.h"
#include "platform/base/resources.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/messages.h"
#include "platform/derive/nodes/node_iterator.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/assembly/nesting.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "platform/model/parameters/real.h"
#include "platform/model/states/transform.h"
#include "platform/model/units/unit_util.h"

namespace {

constexpr char kSource[] = "Derived/Tree";

std::wstring PathOf(const ZmoRef<QoxComponent>& component) {
  // A component without a database location gives the path of an empty location, not an error.
  return Zmo::DatabasePathLocationOf(component).value_or(WyxPathLocation()).DocPath();
}

WyxResult CheckPlacedDocuments(const ZmoRef<QoxComponent>& source) {
  // A part passes without a search. For other documents the first definition whose source has a
  // problem ends the check.
  if (ZmoIs<QoxPart>(source)) return {};
  for (const auto& placed : Nlx::DefinitionsIn(source))
    if (const WyxResult problem = placed.Peek()->CheckSource(); !problem.IsOk()) return problem;
  return {};
}

}  // namespace

bool TvxDerCompRootSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                    const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // A subclass may have made its own builder already, and that one is kept.
  if (!key_builder) key_builder = Zmo::New<QoxDerCompRootKeyBuilder>(ent, ent);
  return TvxDerivedFolderSrcKey::OnCreate(key_builder, ent);
}

bool TvxRootDerCompNode::InitializeFrom(const ZmoRef<QoxComponent>& source,
                                        const ZmoRef<QoxFragment>& target) {
  // Set before Initialize, so that OpenSource finds the component and need not open the document
  // again.
  source_root_ = source;
  return source && Initialize(PathOf(source), target);
}

bool TvxRootDerCompNode::InitializeFrom(const ZmoRef<QoxComponentDef>& definition) {
  if (!definition) return false;
  // GetSrcRoot reads the definition during initialization, so it has to be in place first.
  definition_ = definition;
  return Initialize(definition->GetNlxInstance()->PathLoc().DocPath(), definition->GetFragment());
}

ZmoRef<QoxComponent> TvxRootDerCompNode::GetSrcRoot() const {
  // A replacement wins over the definition, and the definition over the source first handed in.
  // That last one also serves when the definition cannot supply its component.
  if (replacement_) return replacement_;
  const auto defined = definition_ ? definition_.Peek()->GetComponent() : nullptr;
  return defined ? defined : source_root_;
}

ZmoRef<QoxPart> TvxRootDerCompNode::GetTrgPart() const {
  return GetTrgFragment() ? ZmoCast<QoxPart>(GetTrgFragment().Peek()->GetContainer()) : nullptr;
}

ZmoRef<QoxReal> TvxRootDerCompNode::GetScaleParameter() const {
  // Each link may be absent: before the build there is no collector, and a derive placed by a
  // matrix alone is built without a constraint.
  const auto copier = GetDerivedCollector() ? GetDerivedCollector()->GetDerivedCopier() : nullptr;
  const auto constraint = copier ? copier->GetDerivedTransform() : nullptr;
  return constraint ? constraint->GetScale() : nullptr;
}

ZmoRef<QoxDerivedObjKeyBuilder> TvxRootDerCompNode::GetObjKeyOf(const HlxDerivedSrcKey* key) const {
  // Keys of other kinds, such as those of folders, have builders too, and the cast turns these
  // into null.
  return ZmoCast<QoxDerivedObjKeyBuilder>(GetKeyOf(key));
}

ZmoRef<QoxNode> TvxRootDerCompNode::GetTrgNodeOf(const HlxDerivedSrcKey* key) const {
  const auto object = GetObjKeyOf(key);
  return object ? object.Peek()->GetTrgNode() : nullptr;
}

std::wstring TvxRootDerCompNode::GetSourceDisplayName() const {
  return Zmo::DatabasePathLocationOf(GetSrcRoot()).value_or(WyxPathLocation()).DisplayName();
}

// An empty stored name means the default view. Its display name comes from the resources and is
// not written back to design_view_.
std::wstring TvxRootDerCompNode::GetDVName() const {
  return design_view_.empty() ? Wyx::LoadWyxMessage(Hlx::kDefaultDesignView) : design_view_;
}

bool TvxRootDerCompNode::SetDV(const std::wstring& name, Apply apply) {
  if (name == design_view_) return true;
  design_view_ = name;
  // The default view cannot be followed, so choosing it ends the association.
  if (name.empty()) associative_design_view_ = false;
  // With kStoreOnly the nodes keep their states and the call succeeds.
  return apply == kStoreOnly || ApplyDV(name, true);
}

bool TvxRootDerCompNode::SetAssocDV(bool on, Apply apply) {
  // The new value is stored even when the method returns here, as it is then the same as the old
  // one.
  if (std::exchange(associative_design_view_, on) == on) return true;
  // Switching the association off leaves the states as the view last set them. Only switching it
  // on applies the view.
  return !on || apply == kStoreOnly || ApplyDV(design_view_, true);
}

bool TvxRootDerCompNode::ApplyDV(const std::wstring&, bool) { return false; }

bool TvxRootDerCompNode::SetCanDeriveNonSharedNodes(bool allow, Apply apply) {
  const bool previous = std::exchange(allow_non_shared_, allow);
  // The result is the former setting and not a success flag, so a caller can put it back later.
  if (previous == allow || apply == kStoreOnly) return previous;
  std::vector<HlxBaseDerivedNode*> leaves;
  GetAllLeafs(leaves);
  for (HlxBaseDerivedNode* leaf : leaves) {
    if (!OnCanDeriveNonSharedNodeStateChange(leaf)) continue;
    const auto* key = leaf->GetKeyAs<TvxDerivedObjSrcKey>();
    // Withdrawing permission locks a leaf that is not shared. Granting it unlocks every leaf that
    // gets this far, including those without an object key.
    leaf->SetLocked(!allow && key && !key->IsShared());
    // Unlocking does not restore a state: a leaf excluded here stays excluded until someone
    // changes it.
    if (leaf->IsLocked()) leaf->SetState(DerivedState::kExcluded);
  }
  return previous;
}

bool TvxRootDerCompNode::HasNonSharedChild() const {
  // Nodes whose key is of another kind are skipped, and the walk stops at the first unshared
  // object.
  for (HlxBaseDerivedNodeIterator it(this); !it.IsDone(); ++it)
    if (const auto* key = it.GetNode()->GetKeyAs<TvxDerivedObjSrcKey>(); key && !key->IsShared())
      return true;
  return false;
}

DerivedState TvxRootDerCompNode::OnNotifStateChange(const HlxBaseDerivedNode* node,
                                                    DerivedState requested, DerivedState previous) {
  // During migration the requested states stand, whatever the view shows.
  const bool follows_view = associative_design_view_ && !migration_mode_;
  const auto* key = follows_view ? node->GetKeyAs<TvxDerivedObjSrcKey>() : nullptr;
  if (key && FollowsDesignView(key->GetFolderType())) {
    // Three answers are possible, and an empty one leaves the request to the base class.
    const std::optional<bool> shown = IsShownByDesignView(*key);
    // The view wins both ways. A request to derive an object that it hides ends as kExcluded, and
    // a request to exclude one that it shows ends as kDerived.
    if (requested == DerivedState::kDerived && shown == false) return DerivedState::kExcluded;
    if (requested == DerivedState::kExcluded && shown == true) return DerivedState::kDerived;
  }
  return HlxRootDerivedNode::OnNotifStateChange(node, requested, previous);
}

std::optional<bool> TvxRootDerCompNode::IsShownByDesignView(const TvxDerivedObjSrcKey& key) const {
  const auto object = key.GetSrcNode();
  // Without a source node there is nothing to look for in the view, which is not the same as being
  // hidden.
  if (!object) return std::nullopt;
  const auto part = ZmoCast<QoxPart>(key.GetSrcComp());
  // An object beyond the part's stop node counts as not shown, whatever the view says of it.
  if (part && part.Peek()->GetStopNode().Peek()->IsBeyond(object)) return false;
  return TvxSourceDesignView::Shows(GetSrcRoot(), GetDVName(), key.GetSrcPath(), object);
}

bool TvxRootDerCompNode::OpenSource(const WyxPath& path) {
  // The document that replaces the source is open, and the one it replaces may be gone.
  const bool is_new_source = !definition_ || replacement_;
  if (replacement_) {
    // A problem left by the replaced source must not block the new one.
    source_problem_ = {};
  } else if (definition_) {
    // An existing derive is checked through its definition, and no document is opened here.
    source_problem_ = definition_->CheckSource();
  } else if (!source_root_ || PathOf(source_root_) != path.File()) {
    NlxDocument* document = nullptr;
    source_problem_ = NlxDocument::Open(path, document);
    // A failed open leaves the root null, and the test below then ends the method with the problem
    // kept.
    source_root_ = document ? document->GetComponent() : nullptr;
  }
  if (!source_problem_.IsOk() || !GetSrcRoot()) return false;

  const auto& target = GetTrgFragment();
  const auto source = GetSrcRoot();
  // A source that uses the target's own document would make the derive depend on itself. This and
  // the check of placed documents are made only for a new or replaced source, not when an existing
  // derive is reopened.
  if (is_new_source && target && Nlx::Uses(source, target.Peek()->GetContainer()))
    source_problem_ =
        WyxResult::PostResultN(TvxMessage::kDerivesFromItself, kSource, {GetSourceDisplayName()});
  else if (is_new_source)
    source_problem_ = CheckPlacedDocuments(source);
  // The nesting check applies to old and new sources alike, but must not overwrite an earlier
  // problem.
  if (source_problem_.IsOk()) source_problem_ = Nlx::CheckNesting(GetSrcRoot());
  return source_problem_.IsOk();
}

bool TvxRootDerCompNode::OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) {
  // OpenSource reads the target to detect a derive from itself, so it has to be set first.
  SetTrgFragment(target);
  if (!OpenSource(WyxPath(path))) return false;
  // Keeps the source that was actually settled on, be it opened, defined or a replacement. Name
  // and path are taken from it and not from the argument.
  source_root_ = GetSrcRoot();
  SetName(Wyx::FileNameOf(PathOf(source_root_)));
  return HlxRootDerivedNode::OnInitialize(PathOf(source_root_), target);
}

bool TvxRootDerCompNode::OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) {
  const auto copier = collector ? collector.Peek()->GetDerivedCopier() : nullptr;
  definition_ = copier ? copier.Peek()->GetCompDef() : nullptr;
  // The definition is assigned above because GetSrcRoot needs it to find the path passed here.
  if (!definition_ || !OnInitialize(PathOf(GetSrcRoot()), copier.Peek()->GetFragment()))
    return false;
  // The options can be read only once the source is open, since the stored view is looked up in
  // it.
  ReadOptions(*collector.Peek());
  return HlxRootDerivedNode::OnInitialize(collector);
}

void TvxRootDerCompNode::ReadOptions(const QoxDerivedCollector& collector) {
  // If the source has lost the view, the root falls back to the default one and stops following.
  // The collector itself is not changed here.
  const bool has_view = TvxSourceDesignView::Exists(GetSrcRoot(), collector.GetDVName());
  design_view_ = has_view ? collector.GetDV() : std::wstring();
  associative_design_view_ = has_view && collector.Has(CollectorFlag::kAssocDV);
  maintain_color_ = collector.Has(CollectorFlag::kMaintainColor);
  merge_faces_ = collector.Has(CollectorFlag::kMergeFaces);
  reduced_memory_ = collector.Has(CollectorFlag::kReducedMemory);
  working_body_mode_ = collector.Has(CollectorFlag::kWorkSurface);
  multiple_solid_bodies_ = collector.GetDerivedCopier().Peek()->IsMSB();
}

bool TvxRootDerCompNode::OnInitializeStates() {
  // Only an existing derive has a collector. The view may have changed since it was stored, so it
  // is applied again before the base class sets up the states.
  if (GetDerivedCollector() && associative_design_view_) ApplyDV(design_view_, true);
  return HlxRootDerivedNode::OnInitializeStates();
}

bool TvxRootDerCompNode::OnBuildCompDef(QoxNodeSet& nodes) {
  // A definition given at initialization is reused. It joins the built nodes in either case.
  if (!definition_) definition_ = QoxComponentDef::Create(GetTrgFragment(), GetSrcRoot());
  nodes.Add(definition_);
  return !definition_.IsNull();
}

// A missing parameter reads as scale 1, and a plain value is shown in the current unit system.
std::wstring TvxRootDerCompNode::ScaleTextOf(const ZmoRef<QoxReal>& scale) const {
  if (!scale) return L"1";
  // What the user wrote stays, so that the scale follows what it names.
  if (scale->GetEquation()) return scale->GetExpression();
  return QoxUnitUtil::Format(scale->GetValue(), GetScaleUnit(),
                             GetUnitManager().CurrentUnitSystem());
}

ZmoRef<QoxDerivedTransformConstraint> TvxRootDerCompNode::BuildConstraint(
    const ZmoRef<QoxTransform>& transform, QoxNodeSet& nodes) const {
  const HlxTransformation& wanted = GetTransformation();
  const ZmoRef<QoxFragment>& fragment = GetTrgFragment();
  ZmoRef<QoxReal> scale;
  // A scale expression that cannot be turned into a parameter ends the method before anything is
  // added to nodes.
  if (!QoxUnitUtil::CreateRealAndEqn(wanted.scale_expression, fragment, GetScaleUnit(), {}, scale)
           .Succeeded())
    return {};
  // The plane is kept out unless mirroring is on, so a plane left over in the settings has no
  // effect.
  const auto mirror_plane = Zmo::New<QoxDerivedPartTypeEnum>(
      fragment, fragment, wanted.mirror ? wanted.mirror_plane : DerivedMirrorPlane::kNone);
  const auto constraint =
      Zmo::New<QoxDerivedTransformConstraint>(fragment, fragment, scale, mirror_plane, transform);
  if (wanted.is_explicit) constraint->SetExplicit(wanted.matrix);
  // The transform is not added here, because OnBuild has already done so.
  nodes.AddAll(QoxNodes{scale, mirror_plane, constraint});
  return constraint;
}

ZmoRef<QoxDerivedCollector> TvxRootDerCompNode::OnBuild(QoxNodeSet& nodes) {
  const ZmoRef<QoxFragment>& fragment = GetTrgFragment();
  if (!fragment || !OnBuildCompDef(nodes)) return {};
  QoxDerivedUtil::RemoveEmptySketches(GetTrgPart());

  const auto transform = Zmo::New<QoxTransform>(fragment, fragment);
  nodes.Add(transform);
  ZmoRef<QoxDerivedTransformConstraint> constraint;
  // A matrix alone fixes the placement, so no scale or mirror parameters are made and the copier
  // gets a null constraint.
  if (GetTransformation().matrix_alone) {
    transform->SetTransform(GetTransformation().matrix);
  } else {
    constraint = BuildConstraint(transform, nodes);
    // The definition and the transform are already in nodes at this point and remain there, so the
    // caller must deal with them when the result is null.
    if (!constraint) return {};
  }
  // Set on both paths, since neither the bare matrix nor the constraint passes the flag to the
  // transform here.
  transform->SetMirror(GetTransformation().mirror);

  const auto copier = OnBuildCopier(constraint, transform, nodes);
  return copier ? copier->GetDerivedCollector() : nullptr;
}
