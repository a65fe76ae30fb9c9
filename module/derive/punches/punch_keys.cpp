/*
 * Carries punch wires from a source part into the derived one as moved copies. The source keys
 * create the key builders: one for the folder and one for each punch. A punch's builder first
 * makes a wire with an empty body, and each update then fills that wire with a transformed copy of
 * the source's body and carries over its hole attribute. The folder's builder empties its wire set
 * before the base class computes, and afterwards adds the wire of each object it is notified of.
 * So the set must be cleared before the base compute runs, not after it.
 */
#include "module/derive/punches/punch_keys.h"

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/copier.h"
#include "platform/kernel/body.h"
#include "platform/model/features/punch.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/naming/name_util.h"
#include "platform/services/punch_tool_util.h"

TVQO_DEFINE(QoxDerivedPunchFolderKeyBuilder, "{418AA3F2-BBAB-4BAF-A224-0988DB948570}");
TVQO_DEFINE(QoxPunchKeyBuilder, "{B9539FE6-410F-4B61-9E0B-48437062B813}");

void QoxDerivedPunchFolderKeyBuilder::Fields(ZmoFields& f) { f(wires_); }

void QoxDerivedPunchFolderKeyBuilder::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(wires_);
  QoxDerivedFolderKeyBuilder::GetDependents(dependents);
}

// The set is made on the first compute that has a target fragment. Without one it stays null, and
// the notifications that follow add nothing. Clearing it here keeps a wire whose punch has gone
// from staying in the set.
WyxResult QoxDerivedPunchFolderKeyBuilder::OnCompute(QoxComputeContext* context,
                                                     QoxNodeSet& nodes) {
  if (!wires_) {
    const auto fragment = GetTrgFragment();
    if (fragment) wires_ = Zmo::New<QoxWireSet>(this, fragment);
  }
  if (wires_) wires_->Clear();
  return QoxDerivedFolderKeyBuilder::OnCompute(context, nodes);
}

bool QoxDerivedPunchFolderKeyBuilder::OnNotifPostCompute(const ObjKey& object, QoxComputeContext*) {
  // A null object, or one whose target is not a 3D wire, is passed over and still counts as
  // success.
  const auto wire = object ? ZmoCast<QoxWire3d>(object.Peek()->GetTrgNode()) : nullptr;
  if (wire && wires_) wires_->Add(wire);
  return true;
}

bool QoxPunchKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                     const ZmoRef<QoxFragment>& fragment) {
  // The empty body is a placeholder: OnUpdateNode later finds this wire as its target and gives it
  // the real one.
  SetTrgNode(Zmo::New<QoxWire3d>(fragment, fragment, ObxBODY()));
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

bool QoxPunchKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                      bool& built) {
  const auto source = ZmoCast<QoxWire3d>(node);
  const auto target = ZmoCast<QoxWire3d>(GetTrgNode());
  if (!target) return false;
  // A missing source wire is treated like one without a body: the target's body is then emptied,
  // so no old shape remains.
  const ObxBODY source_body = source ? source.Peek()->GetModelerBody() : ObxBODY();
  const auto owner = GetParentCompSrcKey();
  const auto bodies = owner ? ZmoCast<QoxDerivedBodyFolderKeyBuilder>(
                                  owner.Peek()->FindFolderKey(FolderType::kSolidBodies))
                            : nullptr;
  const auto tagging = bodies ? bodies.Peek()->GetTaggingFeature() : nullptr;
  const FqxFeatureTagEntry tag_entry{tagging ? tagging.Peek()->GetNodeId() : 0, kFqxNoIndex};

  if (!source_body) {
    target->SetModelerBody({});
  } else {
    ObxBODY copy;
    // The copy is made in the target's partition, since the target is to hold it. The source's own
    // body is never moved or tagged.
    if (!obx::copy_body(source_body, copy, obx::PartitionOfZmoSegmented(target)).Succeeded())
      return false;
    const QoxDerTransform transform = GetDerTransform();
    const WyxResult moved = transform.is_explicit
                                ? ObxDerivedPartUtil::TransformBody(transform.matrix, copy)
                                : obx::transform_body(transform.matrix, copy);
    if (!moved.Succeeded()) {
      // Until the target takes the copy, it belongs to this function, so a failed move must delete
      // it here. The target keeps the body it had.
      obx::delete_entity(copy);
      return false;
    }
    if (tagging) FqxNameUtil::PrependFeatureTag({tag_entry}, copy);
    target->SetModelerBody(copy);
  }

  if (const auto original =
          source ? source.Peek()->FindAttribute<QoxAltRepWireAttribute>() : nullptr) {
    // A later update reuses the attribute that the first one made, so the wire does not gather
    // several.
    auto copy = target.Peek()->FindAttribute<QoxAltRepWireAttribute>();
    if (!copy) copy = Zmo::New<QoxAltRepWireAttribute>(target, target);
    copy->SetHoleIndex(original.Peek()->GetHoleIndex());
    FqxFeatureTag tag = original.Peek()->GetFeatureTag();
    // The derive's entry goes in front: a source tag {a, b} becomes {entry, a, b}. Each update
    // starts again from the source's tag, so repeated updates do not pile up entries.
    if (tagging) tag.insert(tag.begin(), tag_entry);
    copy->SetFeatureTag(std::move(tag));
    copy->SetVisible(original.Peek()->IsVisible());
  }
  if (const auto copier = GetCopier()) copier->AddToEditedNodes(target);
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

// Appends to the list; what the caller already has in it stays.
bool TvxDerivedPunchFolderSrcKey::GetVisiblePunchWires(const ZmoRef<QoxPart>& part,
                                                       std::vector<ZmoRef<QoxWire>>& wires) {
  const auto found = SvxPunchTools::GetVisiblePunchWires(part);
  wires.insert(wires.end(), found.begin(), found.end());
  return true;
}

bool TvxDerivedPunchFolderSrcKey::OnPostInitialize() {
  if (HlxBaseDerivedNode* node = GetParent()) {
    // An empty folder keeps the state it has.
    const auto* folder = dynamic_cast<HlxMultiDerivedNode*>(node);
    if (folder && folder->GetChildCount() > 0) node->SetState(DerivedState::kDerived);
  }
  return HlxDerivedSrcKey::OnPostInitialize();
}

bool TvxDerivedPunchFolderSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                           const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!key_builder) key_builder = Zmo::New<QoxDerivedPunchFolderKeyBuilder>(ent, ent);
  return TvxDerivedFolderSrcKey::OnCreate(key_builder, ent);
}

bool TvxPunchSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                              const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  key_builder = Zmo::New<QoxPunchKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}
