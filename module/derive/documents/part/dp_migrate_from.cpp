// The rebuild of a derived part of the earlier architecture: a definition tree of today in which
// exactly what the old maps name is derived, the entity tree that the copier synchronizes from it,
// and the old objects bound as the targets of the new key builders.
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/part/dp_migration_binder.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/states/transform.h"

namespace {

using enum FolderType;

// How the earliest releases placed a source that had no transform constraint: the mirror, and
// whether the matrix holds alone.
struct LegacyPlacement {
  uint32_t type;
  DerivedMirrorPlane mirror;
  bool matrix_alone;
};
constexpr LegacyPlacement kLegacyPlacements[] = {
    {0x4000, DerivedMirrorPlane::kByMatrix, true},
    {0x10000, DerivedMirrorPlane::kXY, false},
    {0x20000, DerivedMirrorPlane::kYZ, false},
    {0x40000, DerivedMirrorPlane::kZX, false},
};

bool Mapped(const QoxDPRearchPacket& packet, FolderType folder, uint32_t id) {
  const auto in = [id](const auto& map) {
    const auto entry = map.find(id);
    return entry != map.end() && entry->second;
  };
  switch (folder) {
    case kSolidBodies:
      return in(packet.Bodies);
    case kPunches:
      return in(packet.Punches);
    case kSketches:
    case kBlocks:
      return in(packet.SketchInfos);
    case k3dSketches:
      return in(packet.Sketches3d);
    case kWorkGeometry:
    case kSurfaceBodies:
      return in(packet.Objects);
    default:
      return IsParameterSubFolder(folder) || folder == kParameters ? in(packet.Objects) : false;
  }
}

void ForgetDeletedTaggedBodies(const QoxDerivedPart& part) {
  const auto children = part.GetChildren();
  const auto tagging = std::ranges::find_if(children, [](const ZmoRef<QoxNode>& child) {
    const auto feature = ZmoCast<QoxFeature>(child);
    return feature && feature->GetTemplateGUID() == QoxBodyInitializer::g_guid;
  });
  if (tagging == children.end()) return;
  const QoxFragment& fragment = *part.GetFragment().Peek();
  const auto listed = fragment.GetImmediateKindOfPredecessor<QoxBodyStateSet>(*tagging);
  const auto collector =
      listed ? fragment.GetImmediateKindOfPredecessor<QoxStateCollector>(listed) : nullptr;
  if (collector && collector->HasDeletedStates()) collector->BodyCleanup();
}

// The derived part's browser lost track of some children, or holds some of another fragment.
void CleanBrowserChildren(QoxDerivedPart& part) {
  QoxNodeSet foreign;
  for (const auto& child : part.GetChildren())
    if (child->GetFragment() != part.GetFragment()) foreign.Add(child);
  // The release that wrote it left a dead child behind, or a deleted body among those that the
  // tagging feature tags.
  if (part.HasDeletedChildren()) part.RemoveChild(nullptr);
  ForgetDeletedTaggedBodies(part);
  if (foreign.empty()) return;
  for (const auto& child : foreign) part.RemoveChild(child);
  QoxFeatureUtil::DeleteNodes(foreign);
  part.SetOutOfDate();
}

}  // namespace

bool TvxRootDPNode::MigrateFrom(ZmoRef<QoxDerivedPartCopier> copier, QoxDPRearchPacket* packet) {
  EnterMigrationMode();
  if (!packet) return false;
  const auto part = copier ? copier->GetDerivedPart() : nullptr;
  if (!part) return true;
  CleanBrowserChildren(*part);

  // Without a definition of the source, nothing can follow it any more.
  const auto definition = copier->GetCompDef();
  if (!definition || !definition->GetNlxInstance()) {
    (void)copier->BreakLink();
    return true;
  }
  if (!OnInitialize(ZmoRef<QoxDerivedCollector>(part))) return false;
  TakeTransformOf(*copier, *part);
  part->SetSharedStateSetup(packet->SharedStateSetup);
  TakeOptionsOf(*part, *packet);
  DeriveWhatIsMapped(*packet);

  QoxNodeSet nodes;
  if (!copier->Synchronize(*this, nodes)) return false;
  const auto primary = copier->GetPrimaryKey();
  if (!primary) return true;
  primary->SetMaintainedIdMap(packet->MaintainedIds);
  const TvxDPMigrationBinder* binder = TvxDPMigrationBinder::Get();
  if (!binder || !binder->Bind(copier, *packet)) return false;

  const auto fragment = copier->GetFragment();
  fragment->DependencyChange(part);
  fragment->DependencyChange(copier);
  return true;
}

void TvxRootDPNode::TakeTransformOf(const QoxDerivedPartCopier& copier,
                                    const QoxDerivedPart& part) {
  if (copier.GetDerivedTransform()) return;  // read with the copier's options
  // A copier without a transform of its own gets the identity, which the mirror then marks.
  ZmoRef<QoxTransform> transform = copier.GetTransform();
  if (!transform) {
    const auto fragment = copier.GetFragment();
    transform = Zmo::New<QoxTransform>(fragment, fragment);
    const_cast<QoxDerivedPartCopier&>(copier).SetTransform(transform);
  }
  LegacyPlacement placement{0, DerivedMirrorPlane::kNone, true};
  for (const LegacyPlacement& legacy : kLegacyPlacements)
    if (part.GetLegacyTransformType() == legacy.type) placement = legacy;
  transform->SetMirror(placement.mirror != DerivedMirrorPlane::kNone);
  SetMirrorPlane(placement.mirror);
  SetTransformation(transform->GetTransform(), true, placement.matrix_alone);
}

void TvxRootDPNode::TakeOptionsOf(const QoxDerivedPart& part, const QoxDPRearchPacket& packet) {
  SetMaintainColor(part.Has(CollectorFlag::kAssocDV) || part.Has(CollectorFlag::kMaintainColor));
  SetAssocDV(part.Has(CollectorFlag::kAssocDV), kStoreOnly);
  StoreDV(part.GetDV());
  SetMergeFaces(packet.HasMergeFaces ? packet.MergeFaces : part.Has(CollectorFlag::kMergeFaces));
  SetWorkingBodyMode(packet.WorkingBodyMode);
  SetMSB(packet.BooleanOp.GetStyleType() == QoxDerivedBooleanOp::kMultipleBodiesStyle);
  // Kept, or the synchronize would clear it while the reduced-memory feature is bound.
  SetRMM(part.Has(CollectorFlag::kReducedMemory));
  SetSyncSheetMetalStyles(part.IsSyncSheetMetalStyles());
}

void TvxRootDPNode::DeriveWhatIsMapped(const QoxDPRearchPacket& packet) {
  const TvxAllowNonShared allow(*this);
  const TvxDPMigrationBinder* binder = TvxDPMigrationBinder::Get();
  for (TvxDerCompNodeSkipSubOccIterator it(GetPrimaryNode(), true); !it.IsDone(); ++it) {
    const auto* key = it.GetNode()->GetKeyAs<TvxDerivedObjSrcKey>();
    if (!key) continue;
    std::optional<bool> mapped = binder ? binder->Had(*key, packet) : std::nullopt;
    if (!mapped && key->GetNodeId() != 0)
      mapped = Mapped(packet, key->GetFolderType(), key->GetNodeId());
    if (mapped) it.GetNode()->SetState(*mapped ? DerivedState::kDerived : DerivedState::kExcluded);
  }
}
