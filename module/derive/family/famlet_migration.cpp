// The swap of a part-family member's copier of the earlier architecture for a member's copier.
#include "module/derive/bodies/copier_state.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/part/dp_rearch_packet.h"
#include "module/derive/family/famlet.h"
#include "module/derive/tree/body_feature_types.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"
#include "platform/model/states/transform.h"
#include "platform/storage/migrator.h"

namespace {

// The migrators after this one that had the old copier in their contexts.
constexpr const wchar_t* kFinishers[] = {
    L"QoxOlkDerSketchCntPntMigrator", L"QoxRootKeyBuilderDPMigrator", L"QoxSharedStateDPMigrator"};

// A segment without a context for the named migrator is passed over, so the copier is added only
// where that migrator has one here.
void Enrol(ZmoSegment* segment, const wchar_t* migrator, const ZmoRef<QoxFamletCopier>& copier) {
  if (auto* context =
          Zmo::SegmentMigrationContextZmoRef(segment, ZmoSegmentMigrator::Get(migrator)))
    context->Add(copier);
}

// The old copier's placement, or the identity, which the rebuild marks as mirrored or not.
ZmoRef<QoxTransform> TransformFor(const QoxDerivedPartCopier& old) {
  // The constraint's transform wins over the copier's own, and a new one is made in the copier's
  // fragment only when neither exists.
  const auto constraint = old.GetDerivedTransform();
  if (constraint && constraint->GetTransform()) return constraint->GetTransform();
  if (old.GetTransform()) return old.GetTransform();
  const auto fragment = old.GetFragment();
  return Zmo::New<QoxTransform>(fragment, fragment);
}

}  // namespace

bool TvxRootFamletNode::MigrateFrom(ZmoRef<QoxDerivedPartCopier> copier,
                                    QoxDPRearchPacket* packet) {
  if (!packet) return false;
  const auto part = copier ? copier->GetDerivedPart() : nullptr;
  // An orphan is the orphan migrator's.
  if (!part) return true;
  const auto fragment = copier->GetFragment();
  const auto member =
      Zmo::New<QoxFamletCopier>(fragment, fragment, copier->GetCompDef(), TransformFor(*copier),
                                part, copier->GetDerivedTransform(), packet->FamletRow);
  // The flags that construction set are cleared first, so the member ends with exactly the old
  // set: with 5 of its own and 2 from the old copier it has 2, not 7.
  member->UnsetFlag(member->GetFlags());
  member->SetFlag(copier->GetFlags());
  member->SetMSB(false);

  // Dependents, id and segment are read while the old copier still exists, since it cannot be
  // asked once destroyed.
  const QoxNodeSet dependents = fragment->GetImmediateDependents(copier);
  const uint32_t id = copier->GetNodeId();
  ZmoSegment* segment = Zmo::SegmentOf(copier);
  // Destroying the old copier before its id is given away keeps two nodes from holding that id at
  // once.
  Zmo::Destroy(copier);
  for (const auto& node : dependents) {
    const auto feature = ZmoCast<QoxFeature>(node);
    // Only features of the body copier's template have their copier state pointed at the new
    // member; other dependents are left alone.
    if (!feature || feature->GetTemplateGUID() != QoxDerivedBodyCopier::g_guid) continue;
    if (const auto state = feature->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState))
      state->Set(member);
  }
  (void)fragment->ResetNodeId(member, id);
  part->SetDerivedCopier(member);
  fragment->DependencyChange(member);
  for (const wchar_t* finisher : kFinishers) Enrol(segment, finisher, member);

  // The base migration works on the member, and the root then takes over the member's collector
  // whatever the result.
  const bool migrated = TvxRootDPNode::MigrateFrom(member, packet);
  SetDerivedCollector(member->GetDerivedCollector());
  return migrated;
}
