#include "module/features/rib/rib.h"

#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/sketches/point_set.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/termination_enum.h"
#include "platform/model/states/transform.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxRib;
using namespace QoxFeatExtLib;

constexpr uint32_t kName = 0x6004004F;

constexpr FeatureTraits kTraits{
    .type_number = 531,
    .object_type = 0x5007000,
    .name = kName,
    .kind_code = 9,
    .upgrade = RibStateUpgrade,
    .flag7 = true,
    .feature_body = FeatureBodyType::kInPlace,
    .solid_output = true,
    .flag25 = true,
    .body_index = kBody,
};

QoxTemplateFactory factory(g_guid, kName, RibTemplateBuilder);

ZmoRef<QoxState> OneCentimeter(const ZmoRef<QoxFragment>& fragment) {
  return Zmo::New<QoxReal>(fragment, fragment, 1.0, kQoxCentimeter);
}

}  // namespace

ZmoRef<QoxTemplate> RibTemplateBuilder(ZmoSegment* segment) {
  std::vector<QoxTemplateArg> args(kStateCount);
  args[kClosedWires] = QoxInputArg<QoxWireSet>(0x603900CC);
  args[kOpenWires] = QoxInputArg<QoxWireSet>(0x603900CC);
  args[kReverse] = QoxInputArg<QoxBool>(0x603900CD);
  args[kDistance] = QoxInputArg<QoxReal>(0x603900CE, OneCentimeter);
  args[kTermination] = QoxInputArg<QoxTerminationEnum>(0x603900CF);
  args[kNormalToPlane] = QoxInputArg<QoxBool>(0x603900CD);
  args[kWidth] = QoxInputArg<QoxReal>(0, OneCentimeter);
  args[kDirection] = QoxInputArg<QoxVector3>(0x60380024);
  args[kBody] = QoxRewrittenArg<QoxMatchedBody>();
  args[kDimensions] = QoxResultArg<QoxFeatureDimInfoState>(0x603900D1);
  args[kExtendProfile] = QoxInputArg<QoxBool>();
  args[kTaper] = QoxInputArg<QoxReal>(0x603900D3);
  args[kHoldAtRoot] = QoxInputArg<QoxBool>(0x603900D4);
  args[kPostDraft] = QoxInputArg<QoxReal>(0x60390183);
  args[kPostOffset] = QoxInputArg<QoxReal>(0x60390182);
  args[kPostDiameter] = QoxInputArg<QoxReal>(0x60390181);
  args[kPostCenters] = QoxInputArg<QoxPoint2dSet>(0x60390184);
  args[kPostTransform] = QoxInputArg<QoxTransform>(0x60390185);
  return Zmo::New<QoxPrimitiveTemplate>(
      segment,
      QoxTemplateInfo{.guid = g_guid, .name = kName, .compute = RibComputer, .args = args});
}

bool RibStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (!instance->HasSharedTemplate() || revision >= TvxFeatureRevision::kRibPostTransform)
    return false;
  const ZmoRef<QoxFragment> fragment = instance->GetFragment();
  if (revision < TvxFeatureRevision::kRibExtendProfile)
    instance->SetState(kExtendProfile, Zmo::New<QoxBool>(fragment, fragment, false));
  if (revision < TvxFeatureRevision::kRibTaper) instance->SetNullState(kTaper);
  if (revision < TvxFeatureRevision::kBodySets && fragment &&
      ZmoIs<QoxPart>(fragment->GetContainer()))
    QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBody);
  if (revision < TvxFeatureRevision::kRibRootControl)
    instance->SetState(kHoldAtRoot, Zmo::New<QoxBool>(fragment, fragment, false));
  if (revision < TvxFeatureRevision::kRibPosts)
    for (const State post : {kPostCenters, kPostDiameter, kPostOffset, kPostDraft})
      instance->SetNullState(post);
  instance->SetState(kPostTransform,
                     Zmo::New<QoxTransform>(fragment, fragment, ZuGeMatrix3d::kIdentity));
  return true;
}

QoxFeatureInterfaceRib::QoxFeatureInterfaceRib() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceRib::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  const auto matched = feature->GetState<QoxMatchedBody>(kBody);
  if (matched && matched->GetBody()) bodies.push_back(matched->GetBody());
}
