// The rebuild of a derived part of the earlier architecture: a definition tree of today in which
// exactly what the old maps name is derived, the entity tree that the copier synchronizes from it,
// and the old objects bound as the targets of the new key builders.
#include "module/derive/documents/derive_attributes.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/part/dp_migration_binder.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/derivable_kinds.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/object/object_nodes.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/interfaces/comp_interface.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/states/transform.h"
#include "platform/services/comp_interface_service.h"

namespace {

using enum FolderType;
using enum DerivedState;
using TvxDerivableKinds::Recorded;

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

// The leaf of an object that the old derive had made, under its folder. Null without the folder.
HlxBaseDerivedNode* AddLeaf(HlxMultiDerivedNode* folder, Recorded kind, uint32_t source_id) {
  if (!folder) return nullptr;
  std::unique_ptr<HlxBaseDerivedNode> node;
  if (kind == Recorded::kSketch)
    node = std::make_unique<TvxLeafDerivedMultiNode>();
  else
    node = std::make_unique<TvxLeafDerivedNode>();
  return folder->Add(std::move(node), TvxDerivableKinds::NewRecordedKey(kind, source_id));
}

void AddDerivedLeaf(HlxMultiDerivedNode* folder, Recorded kind, uint32_t source_id) {
  if (HlxBaseDerivedNode* leaf = AddLeaf(folder, kind, source_id)) leaf->SetState(kDerived);
}

// Where a parameter of the source stands today: in the sub-folder of its kind.
HlxMultiDerivedNode* FolderOfParameter(const TvxDerCompMultiNode& primary,
                                       const QoxFragment* source, uint32_t source_id) {
  const auto parameter = source ? source->GetNode(source_id) : nullptr;
  const FolderType type = parameter ? FolderTypeOf(parameter, Classify::kQuick) : kNone;
  if (IsParameterSubFolder(type))
    if (auto* folder = primary.GetFolderNode(type)) return folder;
  return primary.GetFolderNode(kParameters);
}

// Whether a Kuplet of the document that holds the sketch stands on it.
bool CarriesAKuplet(const ZmoRef<QoxNode>& sketch) {
  const SvxManageCompInterface* manage = SvxManageCompInterface::Of(sketch);
  if (!manage) return false;
  for (const auto& node : sketch->GetFragment()->GetAllDependents(sketch))
    if (const auto kuplet = ZmoCast<QoxCompInterfaceConstraint>(node);
        kuplet && manage->FindInterface(kuplet->GetInterfaceId()))
      return true;
  return false;
}

// A sketch, with the block instances that the old derive made in it. One that was derived only
// for a Kuplet that it carries, which it carries no longer, is derived no more.
void AddSketchLeaf(TvxDerCompMultiNode& primary, const QoxDPRearchPacket& packet,
                   uint32_t source_id, const ZmoRef<QoxNode>& sketch) {
  if (ZmoIs<QoxSketchRigidSetDef>(sketch)) {
    AddDerivedLeaf(primary.GetFolderNode(kBlocks), Recorded::kSketchBlockDef, source_id);
    return;
  }
  auto* leaf = dynamic_cast<HlxMultiDerivedNode*>(
      AddLeaf(primary.GetFolderNode(kSketches), Recorded::kSketch, source_id));
  if (!leaf) return;
  bool has_derived_instance = false;
  if (const auto planar = ZmoCast<QoxPlanarSketch>(sketch)) {
    for (const auto& instance : planar->GetGeometriesOf<QoxRigidSetInstance2>()) {
      if (!instance->IsGeomFlagOn(QoxGeomFlag::kDerived)) continue;
      has_derived_instance = true;
      const auto entry = std::ranges::find_if(packet.SketchGeoms, [&](const auto& geometry) {
        return geometry.second == ZmoRef<QoxNode>(instance);
      });
      if (entry != packet.SketchGeoms.end() && entry->first != 0)
        AddDerivedLeaf(leaf, Recorded::kSketchBlockInstance, entry->first);
    }
  }
  const auto helper = sketch ? sketch->FindAttribute<QoxDeriveHelperAttribute>() : nullptr;
  if (has_derived_instance && helper && !CarriesAKuplet(sketch)) {
    sketch->DeleteAttribute(helper);
    return;
  }
  leaf->SetState(kDerived);
}

// The folders of a derived part, in the order in which the tree gets them.
constexpr FolderType kFoldersOfAPart[] = {kSolidBodies, kPunches,      kSurfaceBodies,
                                          kBlocks,      kWorkGeometry, kSketches,
                                          k3dSketches,  kKuplets,      kParameters};

}  // namespace

bool TvxRootDPNode::MigrateFrom(ZmoRef<QoxDerivedPartCopier> copier, QoxDPRearchPacket* packet) {
  EnterMigrationMode();
  if (!packet) return false;
  const auto part = copier ? copier->GetDerivedPart() : nullptr;
  if (!part) return true;
  CleanBrowserChildren(*part);

  const auto definition = copier->GetCompDef();
  SetCompDef(definition);
  SetTrgFragment(copier->GetFragment());
  TakeUnitsOf(copier);
  SetDerivedCollector(part);
  const bool is_linked = definition && definition->GetNlxInstance();
  if (is_linked) {
    // Releases that ran elsewhere wrote either separator.
    const std::wstring path = definition->GetNlxInstance()->PathLoc().DocPath();
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return false;
    SetName(path.substr(separator + 1));
    SetSourceFolder(path.substr(0, separator + 1));
  }
  TakeTransformOf(*copier, *part);
  part->SetSharedStateSetup(packet->SharedStateSetup);
  TakeOptionsOf(*part, *packet);
  if (!BuildRecordedTree(*packet)) return false;

  QoxNodeSet nodes;
  if (!copier->Synchronize(*this, nodes)) return false;
  // Without a definition of the source, nothing can follow it any more.
  if (!is_linked) {
    (void)copier->BreakLink();
    return true;
  }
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

void TvxRootDPNode::TakeTransformOf(QoxDerivedPartCopier& copier, const QoxDerivedPart& part) {
  ZmoRef<QoxTransform> transform = copier.GetTransform();
  DerivedMirrorPlane mirror = DerivedMirrorPlane::kNone;
  bool is_explicit = true;
  bool matrix_alone = true;
  if (const auto constraint = copier.GetDerivedTransform()) {
    SetScaleExpression(ScaleTextOf(constraint->GetScale()));
    mirror = constraint->GetMirrorPlane();
    if (constraint->GetTransform()) transform = constraint->GetTransform();
    is_explicit = constraint->IsExplicit();
    matrix_alone = false;
  } else {
    for (const LegacyPlacement& legacy : kLegacyPlacements)
      if (part.GetLegacyTransformType() == legacy.type) {
        mirror = legacy.mirror;
        matrix_alone = legacy.matrix_alone;
      }
  }
  // A copier without a transform of its own gets the identity, which the mirror then marks.
  if (!transform) {
    const auto fragment = copier.GetFragment();
    transform = Zmo::New<QoxTransform>(fragment, fragment);
  }
  if (!copier.GetTransform()) copier.SetTransform(transform);
  transform->SetMirror(mirror != DerivedMirrorPlane::kNone);
  SetMirrorPlane(mirror);
  SetTransformation(transform->GetTransform(), is_explicit, matrix_alone);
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
  // The bit that syncs sheet-metal styles today named a placement then: the synchronize clears it.
}

bool TvxRootDPNode::BuildRecordedTree(const QoxDPRearchPacket& packet) {
  std::unique_ptr<HlxDerivedSrcKey> root_key;
  auto node = OnCreatePrimaryNode(root_key);
  if (!node || !root_key) return false;
  SetSrcInfo(std::move(root_key));
  if (!node->CreateOwnSrcKey()) return false;
  node->SetName(GetName());
  TvxDerCompMultiNode& primary = *node;
  if (AddNode(std::move(node)) == 0) return false;
  for (const FolderType type : kFoldersOfAPart) primary.AddNode(TvxDerivableKinds::NewFolder(type));
  if (auto* punches = primary.GetFolderNode(kPunches)) punches->SetLocked(true);
  // The parameters' sub-folders, and those that the node's kind adds.
  primary.BuildFolders();
  primary.MarkSetUp();

  const TvxAllowNonShared allow(*this);
  const auto source = GetSrcRoot();
  const QoxFragment* source_fragment = source ? source->GetFragment().Peek() : nullptr;
  for (const auto& [id, body] : packet.Bodies)
    if (body) AddDerivedLeaf(primary.GetFolderNode(kSolidBodies), Recorded::kSolidBody, id);
  // A reduced-memory derive kept no copy of any body: it took the source's solid bodies whole, and
  // its one feature carries them.
  if (packet.Bodies.empty() && IsRMM())
    if (const auto part = ZmoCast<QoxPart>(source))
      for (const auto& body : part->GetSolidBodies())
        AddDerivedLeaf(primary.GetFolderNode(kSolidBodies), Recorded::kSolidBody,
                       body->GetNodeId());
  for (const auto& [id, tool] : packet.Punches)
    if (tool) AddDerivedLeaf(primary.GetFolderNode(kPunches), Recorded::kPunchTool, id);
  for (const auto& [id, object] : packet.Objects) {
    if (ZmoIs<QoxPlane>(object))
      AddDerivedLeaf(primary.GetFolderNode(kWorkGeometry), Recorded::kWorkPlane, id);
    else if (ZmoIs<QoxLine3>(object))
      AddDerivedLeaf(primary.GetFolderNode(kWorkGeometry), Recorded::kWorkAxis, id);
    else if (ZmoIs<QoxPoint3>(object))
      AddDerivedLeaf(primary.GetFolderNode(kWorkGeometry), Recorded::kWorkPoint, id);
    else if (ZmoIs<QoxBody>(object))
      AddDerivedLeaf(primary.GetFolderNode(kSurfaceBodies), Recorded::kSurfaceBody, id);
    else if (ZmoIs<QoxReal>(object))
      AddDerivedLeaf(FolderOfParameter(primary, source_fragment, id), Recorded::kParameter, id);
  }
  // A record whose sketch is gone names a sketch that the user deleted, as a null entry does.
  for (const auto& [id, record] : packet.SketchInfos)
    if (record && record->GetSketch()) AddSketchLeaf(primary, packet, id, record->GetSketch());
  for (const auto& [id, sketch] : packet.Sketches3d)
    if (sketch) AddDerivedLeaf(primary.GetFolderNode(k3dSketches), Recorded::k3dSketch, id);
  for (const auto& [id, target] : packet.Kuplets) {
    auto* folder = primary.GetFolderNode(kKuplets);
    if (id.IsNil() || !folder) continue;
    if (HlxBaseDerivedNode* leaf = folder->Add(std::make_unique<TvxLeafDerivedNode>(),
                                               TvxDerivableKinds::NewKupletKey(id)))
      leaf->SetState(kDerived);
  }
  return true;
}
