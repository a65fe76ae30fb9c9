// What the root node of a derived assembly does for a shrinkwrap.
#include "module/derive/shrinkwrap/assembly_root_node.h"

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/shrinkwrap/shrinkwrap_util.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/resources/message_ids.h"
#include "platform/model/assembly/occurrence_face_id.h"
#include "platform/model/core/fragment.h"
#include "platform/model/references/matched_entity.h"
#include "platform/services/shrink_wrap_util.h"

namespace {

// Turns the message into the bool that ApplyShrinkwrap returns when it needs the service and there
// is none.
bool RefuseWithoutService() {
  return WyxResult(TvxMessage::kHostCannotSimplify, "Derived/Shrinkwrap").IsOk();
}

}  // namespace

// The flag face_vis_check_done_ remembers that the full pass succeeded. While it is set, a call
// repeats the service's check if features are removed, and otherwise returns true at once. Asking
// for kCheckAgain clears the flag and so forces the full pass.
bool TvxRootDANode::ApplyShrinkwrap(Check check) {
  SvxShrinkWrapUtil* service = SvxShrinkWrapUtil::Get();
  if (check == kCheckAgain) face_vis_check_done_ = false;
  // This stands before the early return, so bodies left from settings that needed geometry go even
  // when the check is already done.
  if (!shrinkwrap_.NeedsGeometry()) DropPendingBodies();
  if (face_vis_check_done_) {
    if (!shrinkwrap_.RemovesFeatures()) return true;
    return service ? service->RepeatCheck(*this) : RefuseWithoutService();
  }

  // It lives until the function returns, so it covers both the size exclusions and the service's
  // work.
  const TvxIgnoreDesignView ignoring(*this);
  if (!is_shrinkwrap_) ApplyRemovePartBySize(kForget);
  // Settings that need no geometry count as checked without the service. If the service fails, the
  // flag stays false and the next call tries the full pass again.
  face_vis_check_done_ = !shrinkwrap_.NeedsGeometry() ||
                         (service ? service->Shrinkwrap(*this) : RefuseWithoutService());
  return face_vis_check_done_;
}

void TvxRootDANode::DropPendingBodies() {
  // Keys without pending originals are left untouched.
  for (const TvxBodyOccSrcKey* key : GetOccurrenceKeys())
    if (TvxBodyOccFeatSrcKey* bodies = key->GetBodyOccFeatKey();
        bodies && !bodies->GetPendingBodies().originals.empty())
      bodies->SetPendingBodies({});
}

// Sketches and work geometry are only ever taken away here; the user chooses which are exported.
void TvxRootDANode::ApplyExportOptions() {
  const struct {
    FolderType type;
    bool is_exported, comes_whole;
  } folders[] = {{FolderType::kKuplets, edit_options_.export_kuplets, true},
                 {FolderType::kParameters, edit_options_.export_parameters, true},
                 {FolderType::kWorkGeometry, edit_options_.export_work_geometry, false},
                 {FolderType::kSketches, edit_options_.export_sketches, false},
                 {FolderType::k3dSketches, edit_options_.export_sketches, false}};
  const TvxIgnoreDesignView ignoring(*this);
  for (TvxDerCompNodeIterator it(GetPrimaryOthersFolder()); !it.IsDone(); ++it) {
    for (const auto& [type, is_exported, comes_whole] : folders) {
      TvxDerFolderMultiNode* folder =
          static_cast<TvxDerCompMultiNode*>(it.GetNode())->GetFolderNode(type);
      // For example, with export_sketches off both sketch folders become excluded; with it on they
      // are left as they are. The parameters folder is set either way, to derived or to excluded.
      if (folder && (!is_exported || comes_whole))
        folder->SetState(is_exported ? DerivedState::kDerived : DerivedState::kExcluded);
    }
  }
}

void TvxRootDANode::StorePreservedFaces() {
  const ZmoRef<QoxDerivedAssembly> assembly = GetDA();
  const ZmoRef<QoxDerivedAssemblyCopier> copier =
      assembly ? assembly->GetDerivedAssemblyCopier() : nullptr;
  if (!copier) return;
  // Cleared before the source is looked for, so that without a source the copier is left with no
  // preserved faces rather than with old ones.
  copier->ClearPreservedFaces();
  if (!GetSrcRoot()) return;
  SyncPreserveFacesPassiveEnts();
  const ZmoRef<QoxFragment> fragment = copier->GetFragment();
  std::vector<ZmoRef<QoxMatchedFace>> faces;
  for (const auto& record : GetPreservedFeatures()) {
    for (const uint32_t id : record->GetFeatureFaceIDs()) {
      // The face is looked up once for each id and then paired with each path: a record with 2 ids
      // and 3 paths gives up to 6 matched faces. A pair is dropped when the face or the leaf body
      // is missing, or when the source no longer has an occurrence at that path.
      const ObxFACE face(TvxShrinkwrapUtil::Activate(record->GetModelerBody(), id));
      for (const QoxPassiveOccPath& path : record->GetPassiveOccPaths()) {
        if (!face || !record->GetLeafBody() ||
            !QoxOccurrenceUtil::GetOccurrence(GetSrcRoot(), path))
          continue;
        faces.push_back(Zmo::New<QoxMatchedFace>(fragment, fragment));
        faces.back()->Add(
            Zmo::New<QoxBoundedFaceId>(fragment, fragment, record->GetLeafBody(), face, path));
      }
    }
  }
  copier->SetPreservedFaces(std::move(faces));
}

void TvxRootDANode::PassPendingBodies(const ZmoRef<QoxMultiDerivedEnt>& root_ent) const {
  for (QoxBaseDerivedEntIterator it(root_ent); !it.IsDone(); ++it) {
    const auto key_builder = ZmoCast<QoxBodyOccFeatKeyBuilder>(it.GetKey());
    if (!key_builder) continue;
    const TvxBodyOccMultiNode* node = FindBodyNode(key_builder->GetSrcPath());
    const TvxBodyOccFeatSrcKey* bodies = node ? node->GetOccKey()->GetBodyOccFeatKey() : nullptr;
    // A builder without a matching node is handed an empty set, which replaces whatever it was
    // given before.
    key_builder->SetPendingBodies(bodies ? bodies->GetPendingBodies() : QoxPendingBodies());
  }
}
