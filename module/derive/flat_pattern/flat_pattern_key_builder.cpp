/*
 * Keeps the target part's flat pattern in step with the source's during a derive. A caller hands
 * over flat bodies, a brep cache and a text through SetData, and the next node update places the
 * bodies, passes them to the flat pattern service and then drops them. Since the node update can
 * only answer true or false, its error waits in a field until OnCompute returns it.
 */
#include "module/derive/flat_pattern/flat_pattern_key_builder.h"

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/flat_pattern/fp_work_geometry.h"
#include "module/derive/kuplets/geometry_mapping.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/resources.h"
#include "platform/derive/collector.h"
#include "platform/kernel/body.h"
#include "platform/model/documents/brep_cache.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/simple_states.h"
#include "platform/services/document_services.h"
#include "platform/services/flat_pattern_util.h"

TVQO_DEFINE(QoxFlatPatternKeyBuilder, "{1859C227-11CE-4F3F-81C4-04CF876AF4DF}");

namespace {

// The settings of the source's flat pattern, as the service gives them; the defaults without.
QoxFlatPattern::Settings SettingsOf(const SvxFlatPatternUtil& service,
                                    const ZmoRef<QoxFlatPattern>& flat_pattern,
                                    const ZmoRef<QoxBool>& face_up) {
  // The face side is set before the service is asked, so it holds even when the service has no
  // settings to give. A null face_up counts as false.
  QoxFlatPattern::Settings settings;
  settings.base_face_up = face_up && face_up.Peek()->GetValue();
  ZmoRef<QoxEnum> alignment, origin;
  ZmoRef<QoxBool> turned;
  if (!service.GetFlatPatternSettings(flat_pattern, alignment, origin, turned)) return settings;
  // Alignment and origin keep their defaults when the service leaves them null, while a null
  // turned reads as false.
  if (alignment)
    settings.alignment = static_cast<QoxFlatPattern::Alignment>(alignment.Peek()->GetValue());
  if (origin) settings.origin = static_cast<QoxFlatPattern::Origin>(origin.Peek()->GetValue());
  settings.turned = turned && turned.Peek()->GetValue();
  return settings;
}

}  // namespace

// Takes ownership of the bodies and the cache. The bodies must not be ones this builder already
// holds, because those are deleted before the new map is stored.
void QoxFlatPatternKeyBuilder::SetData(MemberBodies bodies,
                                       const ZmoRef<QoxBrepCacheAttribute>& cache,
                                       const std::wstring& text) {
  if (cache == brep_cache_) brep_cache_ = {};  // handed over again: kept, not deleted
  DropMemberBodies();
  member_fp_bodies_ = std::move(bodies);
  brep_cache_ = cache;
  member_text_ = text;
}

void QoxFlatPatternKeyBuilder::DropMemberBodies() {
  // The map holds plain kernel bodies, so each is deleted by hand. Emptying the map and the cache
  // reference means a repeated call finds nothing to delete twice.
  for (const auto& [id, body] : member_fp_bodies_) obx::delete_entity(body);
  member_fp_bodies_.clear();
  Zmo::Destroy(std::exchange(brep_cache_, {}));
}

// Covers data that was handed over but never used by an update.
void QoxFlatPatternKeyBuilder::BeforeDestroy() {
  DropMemberBodies();
  QoxDerivedCoreOnlyObjKeyBuilder::BeforeDestroy();
}

std::wstring QoxFlatPatternKeyBuilder::GetDisplayName() const {
  return WyxStringResource(TvxMessage::kFlatPatternName).Text();
}

bool QoxFlatPatternKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                            bool& built) {
  const auto source = ZmoCast<QoxPart>(GetSrcOccComp());
  const auto target = ZmoCast<QoxPart>(GetTrgComp());
  SvxFlatPatternUtil* service = SvxFlatPatternUtil::Get();
  ZmoRef<QoxFaceId> base_face;
  ZmoRef<QoxBool> face_up;
  WyxResult made;
  // Without a service, a part on either side or a base face, the result stays a success and the
  // update goes on to the base class.
  if (service && source && target && service->GetBaseFaceOf(source, base_face, face_up)) {
    const auto source_flat_pattern = FlatPatternOfComponent(source);
    SvxDerivedFlatPattern derived;
    derived.part = target;
    derived.flat_pattern = FlatPatternOfComponent(target);
    // The service works on the target, so the source's base face is exchanged for the face derived
    // from it.
    derived.base_face = FindDerivedFace(GetParentCompSrcKey(), base_face);
    derived.settings = SettingsOf(*service, source_flat_pattern, face_up);
    if (!service->GetFlatPatternMatrix(source_flat_pattern, derived.matrix))
      derived.matrix = ZuGeMatrix3d::kIdentity;
    // A body is looked up only when the target has no flat pattern yet.
    if (!derived.flat_pattern)
      derived.body = GetDerivedFlatPatternBody(ZmoCast<QoxDerivedPartCopier>(GetCopier()), source);
    // The member's flat solid is scaled and placed as the derive places its work features.
    const ZuGeMatrix3d placement = GetDerTransform().matrix * GetTransform();
    // The bodies are changed in place, so a second pass over them would place them twice. After
    // the first error the remaining bodies are left as they are, and the service is not called.
    for (const auto& [id, body] : member_fp_bodies_)
      if (!placement.isEqualTo(ZuGeMatrix3d::kIdentity) && !made.IsError())
        made = obx::transform_body(placement, body);
    derived.flat_bodies = member_fp_bodies_;
    derived.text = member_text_;
    if (made.Succeeded()) made = service->UpdateDerivedFlatPattern(context, derived);
    // The target part's brep component becomes the member's.
    const SvxBody* bodies = SvxBody::Of(target);
    const SvxBody::BrepCacheAccess* access = bodies ? bodies->GetBrepCacheAccess() : nullptr;
    ObxBrepComponent component;
    if (made.Succeeded() && brep_cache_ && access &&
        access->GetBrepComponentRef(SvxBody::BrepCacheAccess::kPartBrep, component)) {
      // The target's component is emptied even when the cached one is null, so no earlier content
      // stays behind.
      component.RemoveAll();
      if (const ObxBrepComponent cached = brep_cache_->GetBrepCacheComponent(); !cached.IsNull())
        component.Assign(cached);
    }
  }
  // What the member gave is used once, whatever came of it.
  DropMemberBodies();
  // The reason is kept for OnCompute, as the return value here cannot carry it.
  if (!made.Succeeded()) {
    failure_ = made;
    return false;
  }
  return QoxDerivedCoreOnlyObjKeyBuilder::OnUpdateNode(context, node, built);
}

WyxResult QoxFlatPatternKeyBuilder::OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  // Cleared first, so an error from an earlier compute is not reported again.
  failure_ = {};
  const WyxResult result = QoxDerivedCoreOnlyObjKeyBuilder::OnCompute(context, nodes);
  // A stored failure takes precedence over the base class's result and is cleared as it is
  // returned.
  return failure_.Succeeded() ? result : std::exchange(failure_, {});
}

// Finds the source's flat body, then the key that derives it in the copier, and returns that key's
// target body. The result is null as soon as one link is absent, including a null copier from a
// failed cast.
ZmoRef<QoxBody> GetDerivedFlatPatternBody(const ZmoRef<QoxDerivedPartCopier>& copier,
                                          const ZmoRef<QoxPart>& source) {
  const SvxFlatPatternUtil* service = SvxFlatPatternUtil::Get();
  const auto flat_pattern = FlatPatternOfComponent(source);
  if (!copier || !service || !flat_pattern) return {};
  const auto body = service->GetFlatPatternBody(flat_pattern);
  const auto key = body ? ZmoCast<QoxBodyKeyBuilder>(copier->FindSrcKeyOf(body)) : nullptr;
  return key ? key->GetTrgBody() : nullptr;
}
