// Opening the tree, and what the derived assembly keeps of it.
#include "module/derive/documents/assembly/da_root_node.h"

#include "module/derive/documents/assembly/da_root_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/resources/message_ids.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/part.h"
#include "platform/model/representations/level_of_detail.h"
#include "platform/model/representations/positional_rep.h"
#include "platform/model/units/unit_manager.h"

namespace {

constexpr char kSource[] = "Derived/Tree";

// On a derive that an upgrade left following a design view which it was not made with.
constexpr uint32_t kDesignViewUnconfirmedFlag = 0x800000;

constexpr double kDefaultSizeRatio = 0.01;
constexpr double kDefaultLimit = 10;
constexpr double kAnyPerimeter = 999999;
// A length unit that is not in this table leaves the hole limits as the constructor set them.
constexpr struct {
  QoxLengthUnit unit;
  double min_hole_perimeter;
} kHoleLimitsByUnit[] = {{QoxLengthUnit::kMillimeter, 10}, {QoxLengthUnit::kInch, 1}};

}  // namespace

// A key builder that the caller passes in is kept; only an empty reference is filled, and the base
// class then receives either one.
bool TvxDARootSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                               const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!key_builder) key_builder = Zmo::New<QoxDARootKeyBuilder>(ent, ent);
  return TvxDerCompRootSrcKey::OnCreate(key_builder, ent);
}

// These defaults hold for a new derive. Initializing from an existing collector replaces the whole
// shrinkwrap_ with the assembly's options.
TvxRootDABaseNode::TvxRootDABaseNode() {
  shrinkwrap_.Set(ShrinkwrapFlag::kRemoveWholePartOnly, true);
  shrinkwrap_.Set(ShrinkwrapFlag::kIgnoreSurfForVis, true);
  shrinkwrap_.small_part_size_ratio = kDefaultSizeRatio;
  shrinkwrap_.max_hole_perimeter = shrinkwrap_.max_cut_loop_perimeter = kDefaultLimit;
  shrinkwrap_.max_fillet_radius = shrinkwrap_.max_chamfer_distance = kDefaultLimit;
}

ZmoRef<QoxDerivedAssembly> TvxRootDABaseNode::GetDA() const {
  return ZmoCast<QoxDerivedAssembly>(GetDerivedCollector());
}

// The primary folder of others is expected as the second child of the root. With fewer children,
// or a second child of another type, the result is null, which callers must test.
TvxOtherOccMultiNode* TvxRootDABaseNode::GetPrimaryOthersFolder() const {
  return GetChildCount() > 1 ? dynamic_cast<TvxOtherOccMultiNode*>(GetChildren()[1].get())
                             : nullptr;
}

TvxDerivedCompSrcKey* TvxRootDABaseNode::GetPrimaryOthersKey() const {
  const TvxOtherOccMultiNode* others = GetPrimaryOthersFolder();
  return others ? others->GetCompKey() : nullptr;
}

// Until TakeUnitsOf has stored a unit, each call derives it from the current unit system, so the
// answer can change between calls.
QoxUnitComplex TvxRootDABaseNode::GetDistanceUnit() const {
  return distance_unit_.value_or(
      kQoxDistance.InstanceAllDefaults(GetUnitManager().CurrentUnitSystem()));
}

// Fixes the distance unit once the base class has taken the object's units; later changes of the
// current unit system no longer affect GetDistanceUnit.
void TvxRootDABaseNode::TakeUnitsOf(const ZmoRefBase& object) {
  TvxRootDerCompNode::TakeUnitsOf(object);
  distance_unit_ = kQoxDistance.InstanceAllDefaults(GetUnitManager().CurrentUnitSystem());
}

// Nothing is left out if no level of detail is named, or if the source root has none of that name.
bool TvxRootDABaseNode::IsLeftOut(const QoxPassiveOccPath& path) const {
  if (level_of_detail_.empty()) return false;
  const auto level = QoxLevelOfDetail::Find(GetSrcRoot(), level_of_detail_);
  return level && level.Peek()->Suppresses(path);
}

// Entries are found by the address of the key, not by its contents, and a second call for the same
// key replaces the first source.
void TvxRootDABaseNode::AddInvNodeRef(const HlxDerivedSrcKey* key,
                                      const ZmoRef<QoxSourceKey>& source) {
  inverse_node_refs_.insert_or_assign(key, source);
}

ZmoRef<QoxSourceKey> TvxRootDABaseNode::GetInvNodeRef(const HlxDerivedSrcKey* key) const {
  const auto entry = inverse_node_refs_.find(key);
  return entry == inverse_node_refs_.end() ? ZmoRef<QoxSourceKey>() : entry->second;
}

// Passes on a source noted earlier through AddInvNodeRef, so that call must come first; a key
// without an entry is ignored. The copier's record of invalid references is requested with
// kCreate, only once there is something to add.
void TvxRootDABaseNode::OnObjKeyWithoutId(
    const HlxDerivedSrcKey& key, const ZmoRef<QoxDerivedObjKeyBuilder>& key_builder) const {
  const auto source = GetInvNodeRef(&key);
  if (!source || !key_builder) return;
  if (const auto copier = ZmoCast<QoxDerivedAssemblyCopier>(key_builder->GetCopier()))
    copier->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kCreate)
        ->AddNodeRef(key_builder, source);
}

// Keeps only the file part of the current name and joins the level of detail to it, so
// level_of_detail_ must be settled before the call.
void TvxRootDABaseNode::NameAfterSource() {
  SetName(WyxPath::JoinInputPath({WyxPath(GetName()).File(), level_of_detail_}));
}

// For millimetres the maximum perimeter goes from 10 to 999999 and the minimum becomes 10; for
// inches the minimum becomes 1.
void TvxRootDABaseNode::TakeHoleLimitsForUnits() {
  const QoxLengthUnit length = GetUnitManager().CurrentUnitSystem().length;
  for (const auto& [unit, min_hole_perimeter] : kHoleLimitsByUnit) {
    if (unit != length) continue;
    shrinkwrap_.max_hole_perimeter = kAnyPerimeter;
    shrinkwrap_.min_hole_perimeter = min_hole_perimeter;
  }
}

bool TvxRootDABaseNode::OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) {
  if (!TvxRootDerCompNode::OnInitialize(path, target)) return false;
  // The path decides the level of detail only when there is no collector yet; otherwise the value
  // already held stays.
  if (!GetDerivedCollector()) level_of_detail_ = WyxPath(path).LevelOfDetail();
  if (!QoxLevelOfDetail::Exists(GetSrcRoot(), level_of_detail_)) {
    return RefuseSource(WyxResult::PostResultN(TvxMessage::kNoSuchLevelOfDetail, kSource,
                                               {GetSourceDisplayName(), level_of_detail_}));
  }
  NameAfterSource();
  if (!is_shrinkwrap_) TakeHoleLimitsForUnits();
  // The source key has to be set before the structure is built, since its OnCreate is what
  // supplies a QoxDARootKeyBuilder.
  SetSrcInfo(std::make_unique<TvxDARootSrcKey>());
  return BuildStructure();
}

bool TvxRootDABaseNode::OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) {
  const QoxDerivedAssembly* assembly = ZmoCast<QoxDerivedAssembly>(collector).Peek();
  const auto copier = assembly ? assembly->GetDerivedAssemblyCopier() : nullptr;
  const auto link = copier ? copier.Peek()->GetSourceInstance() : nullptr;
  if (!link) return false;
  positional_rep_ = link.Peek()->GetRefdPositionalRep();
  // A replacement source takes precedence over the component that the link refers to. It may lack
  // the recorded positional representation, in which case the default one is used.
  const auto source =
      GetReplacementSource() ? GetReplacementSource() : link.Peek()->RefdComponent();
  if (!QoxPositionalRep::Exists(source, positional_rep_))
    positional_rep_ = QoxPositionalRep::DefaultName();
  level_of_detail_ = link.Peek()->GetLevelOfDetail();
  if (!TvxRootDerCompNode::OnInitialize(collector)) return false;

  if (assembly->IsFlagOn(kDesignViewUnconfirmedFlag)) SetAssocDV(false, kStoreOnly);
  // The options are copied from the assembly only after the base class has accepted the collector.
  shrinkwrap_ = assembly->Shrinkwrap();
  SetPreserveFaces(copier.Peek()->GetPreservedFaces());
  is_shrinkwrap_ = assembly->IsShrinkwrap();
  copy_body_on_join_fail_ = assembly->IsCopyBodyOnJoinFail();
  return true;
}

ZmoRef<QoxDerivedCopier> TvxRootDABaseNode::OnBuildCopier(
    const ZmoRef<QoxDerivedTransformConstraint>& constraint, const ZmoRef<QoxTransform>& transform,
    QoxNodeSet& nodes) {
  const ZmoRef<QoxFragment>& fragment = GetTrgFragment();
  const auto target = GetTrgPart();
  // Leaves before anything is created, so without a target part nodes is unchanged and the caller
  // gets an empty reference.
  if (!target) return {};
  const auto assembly = Zmo::New<QoxDerivedAssembly>(fragment, fragment, GetSourceDisplayName());
  target->Insert(assembly);
  nodes.Add(assembly);
  const auto copier = Zmo::New<QoxDerivedAssemblyCopier>(fragment, fragment, GetCompDef(), assembly,
                                                         transform, constraint);
  // The copier takes the assembly in its constructor, so the assembly is made first and learns of
  // its copier only here.
  assembly->SetDerivedCopier(copier);
  nodes.Add(copier);
  return copier;
}
