/*
 * Keeps a derived part in step with its source and answers which object came from which. Lookups
 * in both directions start at the root entity, find the key builder of the source part among its
 * children, and ask that for the key builder of the object. Synchronize carries the options of a
 * definition tree over to the part and the copier, clears out bodies that no longer fit, and then
 * has the entities synchronized. Diagnoses end up as sick marks on body folders and one error for
 * missing sources.
 */
#include "module/derive/documents/derived_part.h"

#include "module/derive/documents/derive_health.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/derived_sketch_util.h"
#include "module/derive/tree/folder/solid_body_folder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/storage/meta_type_library.h"

TVQO_DEFINE(QoxDerivedPartCopier, "{3F3634A0-B591-11D3-8503-00C04F6B9CE8}", .revision = 22,
            .reads_older = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                            11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});

namespace {
// Has to equal the revision in the class definition above, or Fields would misjudge which
// documents hold an older layout.
constexpr uint16_t kCopierRevisionOfToday = 22;
}  // namespace

void QoxDerivedPartCopier::Fields(ZmoFields& f) {
  if (f.Revision() < kCopierRevisionOfToday && f.IsLoading()) ReadOlderLayout(f);
}

QoxDerivedPartCopier::QoxDerivedPartCopier(const ZmoRef<QoxFragment>& fragment,
                                           const ZmoRef<QoxComponentDef>& definition,
                                           const ZmoRef<QoxTransform>& transform,
                                           const ZmoRef<QoxDerivedPart>& part,
                                           const ZmoRef<QoxDerivedTransformConstraint>& constraint)
    : QoxDerivedCopier(fragment, definition, part, transform, constraint) {}

ZmoRef<QoxDerivedPart> QoxDerivedPartCopier::GetDerivedPart() const {
  return ZmoCast<QoxDerivedPart>(GetDerivedCollector());
}

// Null while there is no root entity, or while none of its children has a component key builder.
// The folder and object lookups pass that null on as "not found", so callers need no check of
// their own beforehand.
ZmoRef<QoxDerivedCompKeyBuilder> QoxDerivedPartCopier::GetPrimaryKey() const {
  if (!GetRootEnt()) return {};
  for (const auto& child : GetRootEnt().Peek()->GetChildren())
    if (auto key = ZmoCast<QoxDerivedCompKeyBuilder>(child.Peek()->GetSrcInfo())) return key;
  return {};
}

ZmoRef<QoxDerivedFolderKeyBuilder> QoxDerivedPartCopier::FindFolderKey(FolderType type) const {
  const auto primary = GetPrimaryKey();
  return primary ? primary.Peek()->FindFolderKey(type) : nullptr;
}

ZmoRef<QoxDerivedObjKeyBuilder> QoxDerivedPartCopier::FindSrcKeyOf(const ZmoRef<>& object) const {
  const auto primary = GetPrimaryKey();
  return primary && object ? primary.Peek()->FindSrcKeyOf(object) : nullptr;
}

// Overwrites `derived` in either case: on failure it is null and the answer is false.
bool QoxDerivedPartCopier::GetDerivedObj(const ZmoRef<>& source, ZmoRef<>& derived) const {
  const auto sketch = QoxDerivedUtil::SketchNodeOf(source);
  // Where the object leads to a sketch, the tree is searched for that sketch, because it is the
  // sketch that has the key builder. TargetFor still gets the original object, so that it can
  // answer for that object and not for the sketch as a whole.
  const auto key = FindSrcKeyOf(sketch ? ZmoRef<>(sketch) : source);
  derived = key ? key.Peek()->TargetFor(source) : nullptr;
  return !derived.IsNull();
}

void QoxDerivedPartCopier::GetDependents(QoxDependencies& dependents) const {
  QoxDerivedCopier::GetDependents(dependents);
  // The packet is looked up by a non-const reference, hence the cast. A copier without a packet
  // has just the dependents that the base class added.
  const auto* packet = QoxDPRearchPacket::get(
      ZmoRef<QoxDerivedPartCopier>(const_cast<QoxDerivedPartCopier*>(this)), false);
  if (!packet) return;
  for (const auto& [id, node] : packet->Objects)
    if (node) dependents.Add(node);
  for (const auto& [source, node] : packet->SrcObjects)
    if (node) dependents.Add(node);
}

bool QoxDerivedPartCopier::GetSourceObj(const ZmoRef<>& derived, ZmoRef<>& source) const {
  // The link is checked before the tree is searched. With a dead link the key stays null, so
  // `source` is cleared and the answer is false even if the tree still knows the object.
  const bool is_live = GetDerivedCollector() && GetDerivedCollector().Peek()->IsLinkLive();
  const auto sketch = QoxDerivedUtil::SketchNodeOf(derived);
  const auto key = is_live ? FindSrcKeyOf(sketch ? ZmoRef<>(sketch) : derived) : nullptr;
  source = key ? key.Peek()->SourceFor(derived) : nullptr;
  return !source.IsNull();
}

bool QoxDerivedPartCopier::Synchronize(HlxRootDerivedNode& root, QoxNodeSet& nodes) {
  const auto* options = dynamic_cast<const TvxRootDPNode*>(&root);
  const auto part = GetDerivedPart();
  // The order matters: the base class synchronizes last in this test, so a wrong kind of root or a
  // missing part stops everything before any change. If the base class fails, the options are not
  // taken and the bodies stay.
  if (!options || !part || !QoxDerivedCopier::Synchronize(root, nodes)) return false;

  // Has to be worked out before TakeOptions, which writes the new values over the ones compared
  // here. Afterwards both sides would agree and bodies of the old kind would stay.
  const bool bodies_change_kind =
      IsMSB() != options->IsMSB() ||
      part->Has(CollectorFlag::kWorkSurface) != options->IsWorkingBodyMode();
  TakeOptions(*options);
  // Consumed bodies are deleted when the root belongs to an existing derive and the run is not an
  // update from the source.
  if (!IsUpdatingFromSource() && root.GetDerivedCollector())
    if (auto* bodies = TvxSolidBodyFolder::Of(FindFolderKey(FolderType::kSolidBodies)))
      bodies->DeleteConsumedBodies();
  if (bodies_change_kind) DropDerivedBodies();

  // A migration skips the post-synchronize step; other runs include it.
  return SynchronizeEntities(root, nodes,
                             options->IsMigrationMode() ? kSkipPostSynchronize : kPostSynchronize);
}

void QoxDerivedPartCopier::SetComputeAgainFlag() {
  SetFlag(kComputeAgainFlag);
  MarkEdited();
}

WyxResult QoxDerivedPartCopier::Compute(QoxComputeContext* context) {
  // Cleared before the base class computes, so that a request made during this compute stays set
  // for the next one.
  UnsetFlag(kComputeAgainFlag);
  return QoxDerivedCopier::Compute(context);
}

// The part must exist; Synchronize has checked that. MSB is held by the copier itself, the other
// options by the part.
void QoxDerivedPartCopier::TakeOptions(const TvxRootDPNode& root) {
  QoxDerivedPart& part = *GetDerivedPart();
  part.Set(CollectorFlag::kMaintainColor, root.IsMaintainColor());
  part.SetAssocDV(root.IsAssocDV());
  part.SetDV(root.GetDV());
  part.SetReducedMemoryMode(root.IsRMM());
  part.SetMergeFacesFlag(root.IsMergeFaces());
  part.SetDerivedAsWorkSurface(root.IsWorkingBodyMode());
  part.SetSyncSheetMetalStyles(root.IsSyncSheetMetalStyles());
  SetMSB(root.IsMSB());
}

// The synchronize that follows derives them again.
void QoxDerivedPartCopier::DropDerivedBodies() {
  if (auto* bodies = TvxSolidBodyFolder::Of(FindFolderKey(FolderType::kSolidBodies)))
    bodies->DestroyBodies();
}

// The answer tells whether sources were missing. Marking a folder sick does not affect it.
bool QoxDerivedPartCopier::OnProcessDiagnoses(const QoxDerivedObjDiagnosisVec& diagnoses) {
  for (const QoxDerivedObjDiagnosis& diagnosis : diagnoses) {
    const auto folder = QoxBrowserCollector::CollectorOf(diagnosis.node);
    if (ZmoIs<TvxDiagnosedBodyFolder>(folder)) folder->SetSick();
  }
  return QoxDerivedUtil::ReportMissingSources(*this, diagnoses, "Derived/DerivedPart");
}

std::unique_ptr<HlxRootDerivedNode> QoxDerivedPartCopier::OnGetRootNode() const {
  return std::make_unique<TvxRootDPNode>();
}
