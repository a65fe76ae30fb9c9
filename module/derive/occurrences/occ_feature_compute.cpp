// The compute of a derived occurrence feature.
//
// The occurrences accumulate in their shared body. In reduced-memory mode they accumulate instead
// in a body that the copier holds, in the scratch partition, so that the part's history keeps none
// of the states in between; the feature of the reduced-memory body node finishes it and moves it
// into the shared body. Until then the body so far stands in for the part's own in the compute's
// context, for a caller that asks for it there. All the occurrence features then compute together
// (their associative node set), since each builds on what those before it left.
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/reduced_memory_body_key_builder.h"
#include "module/features/common/feature_run.h"
#include "platform/base/message.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/topology.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/compute/progress.h"
#include "platform/model/compute/reduced_memory.h"
#include "platform/model/core/node_event.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/styles/ff_color.h"
#include "platform/naming/face_color.h"
#include "platform/naming/name_util.h"
#include "platform/services/body_manager_util.h"
#include "platform/storage/transaction.h"

namespace {

using enum DerivedState;

constexpr std::wstring_view kColorOfThePart = L"As Part";

class OccurrenceCompute {
 public:
  OccurrenceCompute(FeatureRun& run, QoxDerivedOccFeature& feature, const ZmoRef<QoxBody>& target)
      : run_(run),
        feature_(feature),
        key_(*feature.GetKeyBuilder()),
        assembly_(*feature.GetDA().Peek()),
        copier_(*feature.GetDAC()),
        target_(target),
        state_(key_.GetParent().Peek()->GetState()),
        in_copier_(assembly_.IsLiveReducedMemory() && !copier_.IsMSB() &&
                   !ZmoIs<QoxMultiBody>(target)) {}

  // `work_surface_id` is what the body goes by in a composite.
  WyxResult Run(uint32_t work_surface_id) {
    // A stale body of an update that did not finish must not be built on.
    if (in_copier_ && feature_.IsFirstActiveOccFeature())
      obx::delete_entity(std::exchange(copier_.WorkingSet().reduced_memory_body, {}));
    ScopedBody source;
    if (const WyxResult fetched = FetchBody(source); !fetched.Succeeded())
      return run_.Fail(fetched);

    if (const auto composite = ZmoCast<QoxMultiBody>(target_)) {
      if (assembly_.IsLiveReducedMemory() && !key_.IsFailedBooleanOperation())
        QoxComputeContextRMMBodySurrogateAttrib::Offer(run_.Context(), *source, target_);
      composite->AddModelerBody(source.Release(), work_surface_id);
    } else if (copier_.IsMSB() || key_.IsFailedBooleanOperation()) {
      obx::set_partition(*source, run_.Partition());
      target_->SetModelerBody(source.Release());
    } else if (const WyxResult merged = MergeOrKeepApart(source); !merged.Succeeded()) {
      return run_.Fail(merged);
    }
    // Until the last feature has computed, the body so far stands in for the part's own.
    if (in_copier_ && !key_.IsFailedBooleanOperation())
      QoxComputeContextRMMBodySurrogateAttrib::Offer(
          run_.Context(), copier_.WorkingSet().reduced_memory_body, target_);
    run_.NoteModified(feature_.GetBody());
    return {};
  }

 private:
  bool Joins() const { return state_ == kJoin || state_ == kBoundingBox; }

  // Where the pieces are made and merged: the part, or the scratch partition while the copier
  // holds what they accumulate.
  ObxPartition Partition() const {
    return in_copier_ ? ObxScratchPartition::GetScratchPartition() : run_.Partition();
  }
  ObxBODY Accumulated() const {
    return in_copier_ ? copier_.WorkingSet().reduced_memory_body : target_->GetModelerBody();
  }
  bool HasAccumulated() const { return in_copier_ ? !!Accumulated() : !target_->IsNull(); }
  void Accumulate(const ObxBODY& body) {
    if (in_copier_)
      copier_.WorkingSet().reduced_memory_body = body;
    else
      target_->SetModelerBody(body);
  }
  void ClearAccumulated() {
    if (in_copier_)
      obx::delete_entity(std::exchange(copier_.WorkingSet().reduced_memory_body, {}));
    else
      target_->Clear();
  }
  bool MayKeepApart() const { return Joins() && assembly_.IsCopyBodyOnJoinFail(); }

  // Named, coloured and placed in the part.
  WyxResult FetchBody(ScopedBody& source) {
    if (const WyxResult result = key_.GetSrcBody(source); !result.Succeeded() || !*source)
      return result;
    obx::set_partition(*source, Partition());
    if (state_ == kBoundingBox)
      FqxNameUtil::SetFeatureTag(run_.Identifier(), *source);
    else
      FqxNameUtil::PrependFeatureTag(run_.Identifier().GetFeatureTag(), *source);
    GiveHandedNames(*source);

    UpdateFaceColors(*source);
    QoxFFColor::Paint(&feature_, *source);
    if (assembly_.IsLiveReducedMemory())
      key_.CopyColorToFaceColor(*source, key_.GetCol(), key_.GetSrcOccComp());
    const ZuGeMatrix3d matrix = key_.GetDerTransform().matrix;
    return matrix == ZuGeMatrix3d::kIdentity ? WyxResult()
                                             : ObxDerivedPartUtil::TransformBody(matrix, *source);
  }

  // A face, or an edge or vertex with a name of its own, takes the handed name that stands for the
  // one it was just given, which nothing has taken yet: so an entity that the source renamed
  // answers to what it answered to before.
  void GiveHandedNames(const ObxBODY& body) const {
    QoxComputeStateGeneratedNameAttribute* handed = run_.HandedNames();
    if (!handed || handed->GetGeneratedNames()->empty()) return;
    FqxGeneratedNames& free = *handed->GetGeneratedNames();
    const auto give = [&](const ObxENTITY& entity) {
      const FqxName made = FqxNameUtil::GetName(entity);
      const auto stands = std::ranges::find_if(
          free, [&](const FqxName& name) { return FqxNameUtil::StandsFor(name, made); });
      if (stands == free.end()) return;
      const FqxName name = *stands;
      free.Remove(name);
      if (name != made) FqxNameUtil::SetName(entity, name);
    };
    for (const ObxFACE& face : obx::get_all_faces(body)) give(face);
    for (const ObxENTITY& entity :
         FqxNameUtil::GetFeatureEdgesAndVertices(body, run_.Identifier().GetFeatureTag()))
      give(entity);
  }

  // The features that coloured faces in the source do not exist here, so their colours become the
  // faces' own. An override, or a derive without colours, takes them all away.
  void UpdateFaceColors(const ObxBODY& body) const {
    using namespace FqxFFColorUtil;
    if (key_.IsAssyColOverride() || !assembly_.Has(CollectorFlag::kMaintainColor)) {
      DetachFFColorAttrib(body, FqxFFColorKind::kFeature);
      DetachFFColorAttrib(body, FqxFFColorKind::kFace);
      return;
    }
    for (const ObxFACE& face : obx::get_all_faces(body)) {
      const auto of_feature = GetFFColorData(FqxFFColorKind::kFeature, face);
      if (of_feature && of_feature->name != kColorOfThePart &&
          !GetFFColorData(FqxFFColorKind::kFace, face))
        AttachFFColorAttrib(face, FFColorInfo::make(FqxFFColorKind::kFace, of_feature->name));
    }
  }

  WyxResult MergeOrKeepApart(ScopedBody& source) {
    WyxResultMessageParent messages;
    ObxBodyRecorder before = Partition().MarkState();
    const bool has_shared_body = HasAccumulated();
    WyxResult result = Merge(source);
    if (result.Succeeded() && feature_.IsLastActiveOccFeature()) {
      const QoxComputeStepScope uniting(QoxComputeStep::kUnitingBodies);
      result = Finish();
    }
    if (result.Succeeded() || !MayKeepApart() || !has_shared_body || *source == ObxBODY())
      return result;

    Partition().AbortTo(before);
    messages.AbortMessages();
    if (in_copier_) obx::set_partition(*source, run_.Partition());
    KeepApart(source.Release());
    return {};
  }

  WyxResult Merge(ScopedBody& source) {
    if (!*source) return {};
    if (Joins()) return JoinTo(source);
    if (state_ == kIntersect) return Intersect(source);
    const ObxBODY accumulated = Accumulated();
    const bool cuts = state_ == kCut && obx::boxes_may_overlap(*source, accumulated);
    return cuts ? Boolean(QoxOperation::kCut, *source, accumulated) : WyxResult();
  }

  WyxResult JoinTo(ScopedBody& piece) {
    if (HasAccumulated()) return Boolean(QoxOperation::kJoin, *piece, Accumulated());
    Accumulate(piece.Release());
    return {};
  }

  // Every intersect occurrence cuts into the same base, and what they leave is united. So the first
  // of them sets the base aside, and it outlives them until the last feature.
  WyxResult Intersect(ScopedBody& source) {
    ObxBODY& base = copier_.WorkingSet().intersection_base;
    if (!base) {
      if (!HasAccumulated()) return {};
      const WyxResult result = obx::copy_body(Accumulated(), base, Partition());
      if (!result.Succeeded()) return result;
      ClearAccumulated();
    }
    if (!obx::boxes_may_overlap(*source, base)) return {};

    ScopedBody piece;
    WyxResult result = obx::copy_body(base, *piece, Partition());
    if (result.Succeeded()) result = Boolean(QoxOperation::kIntersect, *source, *piece);
    return result.Succeeded() && !obx::get_all_faces(*piece).empty() ? JoinTo(piece) : result;
  }

  // The kernel may put a boolean off and do it with others, unless it is asked for the effect. A
  // feature with a fallback has to know now.
  WyxResult Boolean(QoxOperation operation, const ObxBODY& tool, const ObxBODY& blank) const {
    bool had_effect = false;
    return QoxKernelModeler::PerformBoolean(
        operation, tool, blank, assembly_.IsCopyBodyOnJoinFail() ? &had_effect : nullptr,
        {.merge_faces = assembly_.Has(CollectorFlag::kMergeFaces)});
  }

  WyxResult Finish() {
    obx::delete_entity(copier_.WorkingSet().intersection_base);
    const ObxBODY body = Accumulated();
    if (!body) return {};
    const WyxResult result =
        assembly_.IsRemoveInternalVoids() ? obx::remove_internal_voids(body) : WyxResult();
    return result.Succeeded() ? obx::add_no_merge_attributes(body) : result;
  }

  void KeepApart(const ObxBODY& source) {
    key_.SetFailedBooleanOperation(true);
    if (assembly_.IsLiveReducedMemory()) {
      QoxBrowserUtil::UnHideBrowserChild(&assembly_, feature_.GetOccCollector());
      QoxBrowserUtil::UnHideBrowserChild(feature_.GetOccCollector(), &feature_);
    }
    const auto own = Zmo::New<QoxBody>(feature_, feature_.GetFragment());
    own->SetModelerBody(source);
    QoxNodeEvent::Post(own, QoxNodeEvent::kEdited);
    feature_.SetState(QoxDerivedOccBoolean::kBody, own);
    if (auto* bodies = SvxBodyManagerUtil::Get()) bodies->RecordFeature(&feature_);
  }

  FeatureRun& run_;
  QoxDerivedOccFeature& feature_;
  QoxBodyOccFeatKeyBuilder& key_;
  const QoxDerivedAssembly& assembly_;
  QoxDerivedAssemblyCopier& copier_;
  ZmoRef<QoxBody> target_;
  DerivedState state_;
  bool in_copier_;
};

// Whatever ends the transaction of a finishing compute, the copier holds no body past it. The
// feature's output bodies hold their kernel bodies themselves, so nothing of theirs is let go here.
class QoxDARMMFeatTransObserver final : public ZmoTxnObserver {
 public:
  explicit QoxDARMMFeatTransObserver(const ZmoRef<QoxDerivedAssemblyCopier>& copier)
      : copier_(copier) {}

  void OnCommit() override { Release(); }
  void OnAbort() override { Release(); }

 private:
  void Release() const {
    if (copier_) obx::delete_entity(std::exchange(copier_->WorkingSet().reduced_memory_body, {}));
  }

  ZmoRef<QoxDerivedAssemblyCopier> copier_;
};

// Moves what the occurrences accumulated into the shared body, named after the finishing feature.
// A copy that fails leaves the body empty, so it fails the feature: an empty body is no result.
WyxResult FinishReducedMemoryBody(FeatureRun& run, QoxDerivedAssemblyCopier& copier,
                                  const ZmoRef<QoxBody>& body) {
  Zmo::ObserveTransaction(std::make_unique<QoxDARMMFeatTransObserver>(&copier));
  QoxComputeContextRMMBodySurrogateAttrib::Withdraw(run.Context());
  ObxBODY& accumulated = copier.WorkingSet().reduced_memory_body;
  if (!accumulated) {
    body->Clear();
    return {};
  }
  ObxBODY copy;
  const WyxResult copied = obx::copy_body(accumulated, copy, run.Partition());
  obx::delete_entity(std::exchange(accumulated, {}));
  if (!copied.Succeeded()) return copied;
  FqxNameUtil::SetFeatureTagFaces(run.Identifier(), copy);
  body->SetModelerBody(copy);
  return {};
}

}  // namespace

WyxResult QoxDerivedOccFeature::ComputeOccBody(QoxComputeContext& context,
                                               const ZmoRef<QoxBody>& body) {
  FeatureRun run(context, "Derived/DerivedAssembly");
  if (!body) return run.FailOnInputs();
  // Without its key builder, as while an older file is upgraded, it has nothing to fetch.
  if (!GetDA() || !key_builder_) return {};
  // The bodies of a work surface keep the names that they were handed, whatever the source did.
  const auto handed = FindAttribute<QoxGeneratedNameAttribute>();
  auto* names = context.GetAttribute<QoxComputeStateGeneratedNameAttribute>();
  if (GetDA().Peek()->Has(CollectorFlag::kWorkSurface) && handed && names)
    names->SetGeneratedNames(handed.Peek()->GetGeneratedNames());

  if (ZmoIs<QoxDARMMFeatKeyBuilder>(key_builder_)) {
    if (!GetDA().Peek()->IsLiveReducedMemory()) return {};
    if (!GetDAC()->IsMSB() && !ZmoIs<QoxMultiBody>(body)) {
      if (const WyxResult finished = FinishReducedMemoryBody(run, *GetDAC(), body);
          !finished.Succeeded())
        return run.Fail(finished);
      run.NoteModified(body);
      return {};
    }
    // A body that a derive of the source brought in reduced memory names the feature that brought
    // it, which means nothing here.
    for (const ObxBODY& shared : body->GetModelerBodies()) {
      if (obx::GetGenericIntAttributeValue(shared, kQoxRMMFeatureIdAttribute))
        obx::stripGenericAttributesOnEntByName(shared, kQoxRMMFeatureIdAttribute);
      FqxNameUtil::SetFeatureTagFaces(run.Identifier(), shared);
    }
    QoxComputeContextRMMBodySurrogateAttrib::Withdraw(context);
    return {};
  }
  if (work_surface_id_ == 0 && ZmoIs<QoxMultiBody>(body)) work_surface_id_ = GetNodeId();
  return OccurrenceCompute(run, *this, body).Run(work_surface_id_);
}
