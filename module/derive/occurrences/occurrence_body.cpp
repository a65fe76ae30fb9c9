// How the bodies of an occurrence become one, and how like occurrences share that.
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/measure.h"
#include "platform/model/core/attribute.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"
#include "platform/services/design_view_util.h"

// On a cached body: how many key builders have it. Thousands may, so they are not searched for.
class QoxCachedBodyUsers : public QoxAttribute {
  ZMO_CLASS(QoxCachedBodyUsers, QoxAttribute);

 public:
  explicit QoxCachedBodyUsers(const ZmoRef<QoxBody>& body) : QoxAttribute(body) {}

  // Creates the counter at zero the first time a body is asked about. It returns a reference so
  // that SetCachedBody can raise and lower the count in place.
  static uint32_t& CountOf(const ZmoRef<QoxBody>& body) {
    const auto users = body->FindAttribute<QoxCachedBodyUsers>();
    return (users ? users : Zmo::New<QoxCachedBodyUsers>(body, body))->count_;
  }

 private:
  QoxCachedBodyUsers() = default;
  void Fields(ZmoFields& f) { f(count_); }

  uint32_t count_ = 0;
};

TVQO_DEFINE(QoxCachedBodyUsers, "{B3D7A4E1-59C2-4F08-9E6B-7A1C52D80F34}");

// Keeps the count in step with the key builders that refer to a body, so a change of cached_body_
// has to go through here. If two builders share a body, its count is 2. The first to move away
// lowers it to 1 and the body stays; the second lowers it to 0 and the body is handed to the
// copier for deletion.
void QoxBodyOccFeatKeyBuilder::SetCachedBody(const ZmoRef<QoxBody>& body) {
  // Setting the same body again must not mark the feature edited.
  if (body == cached_body_) return;
  if (body) ++QoxCachedBodyUsers::CountOf(body);
  const auto earlier = std::exchange(cached_body_, body);
  if (earlier && --QoxCachedBodyUsers::CountOf(earlier) == 0 && GetCopier())
    GetCopier()->AddToDeletedNodes(earlier);
  if (const auto feature = GetFeature()) feature->MarkEdited();
}

// This builder is itself one of the users, so sharing starts at 2.
bool QoxBodyOccFeatKeyBuilder::IsCachedBodyShared() const {
  return cached_body_ && QoxCachedBodyUsers::CountOf(cached_body_) > 1;
}

std::vector<ObxBODY> QoxBodyOccFeatKeyBuilder::GetOccBodies() const {
  const QoxPassiveOccPath path = GetSrcPath();
  // An empty path, or a component that is not a part, gives an empty list and no error.
  const auto part = path.empty() ? nullptr : ZmoCast<QoxPart>(GetSrcOccComp());
  if (!part) return {};

  const auto* views = HasFlag(CollectorFlag::kAssocDV) ? SvxAssemblyDesignViewUtil::Get() : nullptr;
  std::vector<ObxBODY> bodies;
  for (const auto& body : part.Peek()->GetSolidBodies()) {
    const ObxBODY solid = body.Peek()->GetModelerBody();
    if (FqxNameUtil::IsDeleteFaceOpenSolid(solid)) continue;
    // Without the flag or the design view service there is no visibility to ask about, and each
    // solid that gets this far is taken.
    if (!views ||
        views->IsVisible(GetSrcRootComp(), path, body, GetDerCollector().Peek()->GetDVName()))
      bodies.push_back(solid);
  }
  return bodies;
}

// Pending bodies are gone after a load, after a rollback, and once they were combined in place.
WyxResult QoxBodyOccFeatKeyBuilder::GetBodiesToDerive(QoxPendingBodies& sources) {
  // This also holds for an empty pending list, which is therefore not restored; the occurrence's
  // own bodies are used instead.
  const auto are_at_hand = [&] {
    return pending_ && std::ranges::all_of(pending_->bodies, &ObxENTITY::IsNotNULL);
  };
  if (!are_at_hand() && GetDA().Peek()->Shrinkwrap().NeedsGeometry()) {
    const WyxResult restored = GetDA()->GetDerivedAssemblyCopier()->RestorePendingBodies();
    if (!restored.Succeeded()) return restored;
  }
  // Asked a second time because the restore may have refilled pending_.
  sources =
      are_at_hand() && !pending_->bodies.empty() ? *pending_ : QoxPendingBodies{GetOccBodies()};
  return {};
}

WyxResult QoxBodyOccFeatKeyBuilder::MakeBox(ScopedBody& box) const {
  const auto occurrence = GetOccKey();
  BBox extent = occurrence ? occurrence.Peek()->GetBBox() : BBox();
  // An import has no component to measure.
  if (IsFuture())
    for (const ObxBODY& body : GetOccBodies()) extent.Extend(obx::get_entity_box(body));
  // With nothing to enclose, the call succeeds and leaves the box null.
  if (extent.IsEmpty()) return {};
  const WyxResult result =
      obx::make_bbox_body(extent, *box, ObxScratchPartition::GetScratchPartition());
  if (result.Succeeded()) FqxTagMgrBoundingBoxBody(GetFeature().Peek()->GetIdentifier()).Tag(*box);
  return result;
}

// Needs at least one source, which GetSrcBodyForCache checks first. Of three bodies, the first
// becomes the united body, then the second and the third are joined to it in turn.
WyxResult QoxBodyOccFeatKeyBuilder::UniteBodies(const QoxPendingBodies& sources,
                                                ScopedBody& united) {
  const BodyColors colors = GetBodyColors(sources.ColorSources());
  const ObxBooleanOptions options{.merge_faces = HasFlag(CollectorFlag::kMergeFaces)};
  for (size_t i = 0; i < sources.bodies.size(); ++i) {
    // When combining in place, the piece takes over the source body itself, so the source is used
    // up. Otherwise the source still belongs to the model, and a scratch copy is joined in its
    // stead.
    ScopedBody piece(sources.combine_in_place ? sources.bodies[i] : ObxBODY());
    WyxResult result = *piece ? WyxResult()
                              : obx::copy_body(sources.bodies[i], *piece,
                                               ObxScratchPartition::GetScratchPartition());
    if (!result.Succeeded()) return result;
    // Colours go on before the join, while it is still known which faces came from which source.
    OnCopyColor(sources.bodies[i], *piece, colors.names[i], colors.all_same);

    bool had_effect = false;  // asking makes the kernel answer now
    if (!*united)
      united = std::move(piece);
    else
      result = QoxKernelModeler::PerformBoolean(QoxOperation::kJoin, *piece, *united, &had_effect,
                                                options);
    if (!result.Succeeded()) return result;
  }
  if (colors.all_same) SetBodyCol(colors.names.front(), colors.is_override);
  return {};
}

WyxResult QoxBodyOccFeatKeyBuilder::GetSrcBodyForCache(const QoxPendingBodies& sources,
                                                       ScopedBody& made) {
  if (OwnState() == DerivedState::kBoundingBox) return MakeBox(made);
  if (sources.bodies.empty()) return {};

  WyxResult result = UniteBodies(sources, made);
  // Voids are looked for after the union, since joining bodies can enclose a cavity that none of
  // them had alone.
  if (result.Succeeded() && GetDA().Peek()->IsRemoveInternalVoids())
    result = obx::remove_internal_voids(*made);
  if (!result.Succeeded()) return result;
  ObxDecalUtil::StripDecalAttribs(*made);
  FqxNameUtil::StripMatchedAttrib(*made);
  return {};
}

WyxResult QoxBodyOccFeatKeyBuilder::UpdtCachedBody() {
  const auto copier = GetCopier();
  if (!TvxWorkingSetHolder::Holds(copier)) return Wyx::kInputMissing;
  QoxPendingBodies sources;
  if (const WyxResult result = GetBodiesToDerive(sources); !result.Succeeded()) return result;
  const BodyColors colors = GetBodyColors(sources.ColorSources());
  // The key holds just what makes the geometry or its face colours differ. A join and a cut
  // occurrence of one component can share a body, while a bounding box gets its own. A uniform
  // colour stays out, because OnCopyColor does not put it on the faces: an all-red and an all-blue
  // occurrence can share too.
  QoxDACachedBodyKey key{.component = GetSrcOccComp()};
  if (OwnState() == DerivedState::kBoundingBox) key.state = OwnState();
  // Bodies combined in place are used up by the union, so they cannot serve to identify the result
  // later.
  if (!sources.combine_in_place) key.bodies = sources.bodies;
  if (!colors.all_same) key.colors = colors.names;
  QoxDAWorkingSet& working = TvxWorkingSetHolder::Of(copier);
  // A hit skips UniteBodies, which would have recorded the uniform colour, so that is done here.
  if (const auto shared = working.FindCachedBody(key)) {
    SetCachedBody(shared);
    if (colors.all_same && !color_is_override_)
      SetBodyCol(colors.names.front(), colors.is_override);
    return {};
  }

  ScopedBody made;
  if (const WyxResult result = GetSrcBodyForCache(sources, made); !result.Succeeded())
    return result;
  // The present node is refilled only if this builder alone uses it and it is not yet registered
  // in the working set. Otherwise new geometry would show up in other occurrences that rely on it.
  if (!cached_body_ || working.IsCachedBody(cached_body_) || IsCachedBodyShared()) {
    const auto type =
        HasFlag(CollectorFlag::kWorkSurface) ? Gyx::BodyType::kSurface : Gyx::BodyType::kSolid;
    SetCachedBody(Zmo::New<QoxBody>(this, GetTrgFragment(), type));
  }
  cached_body_->SetModelerBody(made.Release());
  working.AddCachedBody(key, cached_body_);
  return {};
}

// In reduced-memory mode the body is built afresh on each call and coloured here; otherwise the
// cached one is copied, so that the caller may change or consume its copy.
WyxResult QoxBodyOccFeatKeyBuilder::GetSrcBody(ScopedBody& body) {
  WyxResult result;
  if (IsLiveReducedMemory()) {
    result = GetDerCollector().Peek()->CheckSource();
    QoxPendingBodies sources;
    if (result.Succeeded()) result = GetBodiesToDerive(sources);
    if (result.Succeeded()) result = GetSrcBodyForCache(sources, body);
    if (result.Succeeded()) ApplyColor(*body);
  } else if (cached_body_ && !cached_body_.Peek()->IsNull()) {
    result = obx::copy_body(cached_body_.Peek()->GetModelerBody(), *body,
                            obx::PartitionOfZmoSegmented(this));
  }
  // The cached body carries no placement, which is what lets occurrences at different positions
  // share it; each applies its own transform here. A null body with a successful result means that
  // there is nothing to derive.
  return result.Succeeded() && *body ? obx::transform_body(GetTransform(), *body) : result;
}
