// The module's answers to the small services about its feature kinds: facades without data.
#include "platform/services/feature_services.h"

#include "module/features/loft/loft.h"
#include "module/features/stitch/stitch.h"
#include "module/resources/message_ids.h"
#include "platform/base/resources.h"
#include "platform/model/bodies/body.h"
#include "platform/model/features/instance.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/thread_util.h"
#include "platform/services/feat_ext_lib_util.h"

namespace {

// Lives at namespace scope because GetMotivaFeatureGuid returns a reference to it, which must
// outlast the call.
constexpr WyxGUID g_guidMotivaFeature{"{66F1C56B-0EE3-4124-A553-413A4F32239C}"};

class TvQoxSvxBodyInitializerUtil final : public SvxBodyInitializerUtil, public ZmoStaticInterface {
 public:
  TvQoxSvxBodyInitializerUtil() : ZmoStaticInterface(kId) {}

  // Wraps each modeler body in a new surface body of the fragment and passes both to one feature.
  // The unnamed numbers have no effect on the result.
  void CreateSurfaceBodyInitializer(const ObxBODY& first_body, const ObxBODY& second_body,
                                    uint32_t /*first*/, const ZmoRef<QoxFragment>& fragment,
                                    uint32_t /*value*/, uint32_t /*second*/) const override {
    SvxFeatExtLibUtil* features = SvxFeatExtLibUtil::Get();
    // Tested before any body is made, so that a missing library or fragment leaves no bodies in
    // the fragment without a feature.
    if (!features || !fragment) return;
    std::vector<ZmoRef<QoxBody>> bodies;
    // The order is kept: the feature receives the first body before the second.
    for (const ObxBODY& kernel : {first_body, second_body}) {
      const auto body = Zmo::New<QoxBody>(fragment, fragment, Gyx::BodyType::kSurface);
      body->SetModelerBody(kernel);
      bodies.push_back(body);
    }
    (void)features->CreateFeature(Wyx::LoadWyxMessage(TvxMessage::kSurfaceBodyInitializerName),
                                  bodies, fragment);
  }
};

class TvQoxSvxMotivaUtil final : public SvxMotivaUtil, public ZmoStaticInterface {
 public:
  TvQoxSvxMotivaUtil() : ZmoStaticInterface(kId) {}

  // Shared templates are the feature types' own; one that a document keeps was made from stored
  // template information.
  bool HasTemplateInfo(const ZmoRef<QoxInstance>& instance) const override {
    // All three must hold: an instance without a template answers false, and so does one that uses
    // a shared template.
    return instance && instance->GetTemplate() && !instance->HasSharedTemplate();
  }
  const WyxGUID& GetMotivaFeatureGuid() const override { return g_guidMotivaFeature; }
};

class TvQoxSvxKnitUtil final : public SvxKnitUtil, public ZmoStaticInterface {
 public:
  TvQoxSvxKnitUtil() : ZmoStaticInterface(kId) {}

  bool IsKnitFeature(const ZmoRef<QoxInstance>& instance) const override {
    return instance && instance->GetTemplateGUID() == QoxKnit::g_guid;
  }
  bool GetKnitOption(const ZmoRef<QoxInstance>& instance) const override {
    // The kind is checked first because kKeepSurface is an index of the knit feature and means
    // nothing for the states of other features. A knit without that state answers false.
    if (!IsKnitFeature(instance)) return false;
    const auto keep_surface = instance->GetState<QoxBool>(QoxKnit::kKeepSurface);
    return keep_surface && keep_surface->GetValue();
  }
};

class TvQoxSvxLoftMigrateUtil final : public SvxLoftMigrateUtil, public ZmoStaticInterface {
 public:
  TvQoxSvxLoftMigrateUtil() : ZmoStaticInterface(kId) {}

  // For anything but a loft, `sets` keeps the value that the caller gave it, so the caller should
  // start with an empty reference to tell the cases apart.
  void GetLoftPointSets(const ZmoRef<QoxInstance>& instance,
                        ZmoRef<QoxPoint2dSetSet>& sets) const override {
    if (IsLoft(instance)) sets = instance->GetState<QoxPoint2dSetSet>(QoxLoft::kPointSets);
  }
  // Leaves `sections` unchanged for other features, in the same way as GetLoftPointSets.
  void GetLoftWireSet(const ZmoRef<QoxInstance>& instance,
                      ZmoRef<QoxLoftWireSet>& sections) const override {
    if (IsLoft(instance)) sections = instance->GetState<QoxLoftWireSet>(QoxLoft::kSections);
  }
  void SetLoftState8(const ZmoRef<QoxInstance>& instance,
                     const ZmoRef<QoxState>& state) const override {
    // Without the check, another kind of feature would have whatever it keeps at this index
    // replaced.
    if (IsLoft(instance)) instance->SetState(QoxLoft::kCurvePoints, state);
  }

 private:
  // Guards all three methods above, and answers false for an empty instance.
  static bool IsLoft(const ZmoRef<QoxInstance>& instance) {
    return instance && instance->GetTemplateGUID() == QoxLoft::g_guid;
  }
};

class TvQoxSvxThreadFactory final : public SvxThreadFactory, public ZmoStaticInterface {
 public:
  TvQoxSvxThreadFactory() : ZmoStaticInterface(kId) {}

  // Only the presence of the thread attribute counts, not what it holds. An empty face is refused
  // before the lookup.
  bool IsThreadedFace(const ObxFACE& face) const override {
    return face && FqxThreadUtil::GetThreadAttrib(face).has_value();
  }
};

// These objects are constructed in the order written here, and each constructor hands its kId to
// ZmoStaticInterface. The GUID above is a compile-time constant, so it is ready before any of
// them.
const TvQoxSvxBodyInitializerUtil g_body_initializer_service;
const TvQoxSvxLoftMigrateUtil g_loft_migrate_service;
const TvQoxSvxMotivaUtil g_motiva_service;
const TvQoxSvxKnitUtil g_knit_service;
const TvQoxSvxThreadFactory g_thread_factory;

}  // namespace
