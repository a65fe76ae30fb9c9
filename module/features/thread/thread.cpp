/*
 * Describes the thread feature to the modeler: the template that its instances follow, the upgrade
 * of stored instances, and the answers to questions about its references and bodies. The template
 * names ThreadComputer as its compute function, and kTraits hands ThreadStateUpgrade to the
 * feature interface. The upgrade works on states by index, so its steps depend on their order. The
 * interface methods keep no state of their own and read everything from the feature they are
 * given.
 */
#include "module/features/thread/thread.h"

#include "module/features/common/outside_references.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/feature_interface/predecessors.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"
#include "platform/storage/define_class.h"
#include "platform/storage/migrator.h"

TVQO_DEFINE(QoxThreadMigrationAttribute, "{5DD3A2D3-5F43-40F4-9A92-835B76C797AA}");

namespace {

using namespace QoxThread;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2085;

// Of the first releases, which had a state between the reversal and the body.
constexpr size_t kOldStateCount = 9;
constexpr size_t kDroppedState = 6;
// The step under which the dropped states wait for a migrator of features.
constexpr uint32_t kDroppedStateStep = 15;

constexpr FeatureTraits kTraits{
    .type_number = 538,
    .object_type = 0x5007800,
    .name = TvxMessage::kThreadName,
    .kind_code = 15,
    .upgrade = ThreadStateUpgrade,
    .feature_body = FeatureBodyType::kInPlace,
    .merged_face_dependency = true,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kThreadName, ThreadTemplateBuilder);

void DropOldState(QoxInstance* instance) {
  // Copied before the clearing, because both the refilling and the migration context below read
  // from it.
  const QoxStates old = instance->GetStates();
  instance->ClearAllStates();
  for (size_t index = 0, target = 0; index < old.size(); ++index)
    if (index != kDroppedState) instance->SetState(target++, old[index]);
  instance->MarkEdited();
  if (auto* context =
          Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(ZmoRef<QoxInstance>(instance)),
                                             QoxFeature::StaticMeta(), kDroppedStateStep))
    if (old[kDroppedState]) context->Add(old[kDroppedState]);
}

}  // namespace

ZmoRef<QoxTemplate> ThreadTemplateBuilder(ZmoSegment* segment) {
  // The position of each argument is its index in the State enum, by which ThreadComputer reads
  // the states. The two must change together, and an argument put in the middle would shift those
  // after it.
  const std::vector args{
      QoxInputArg<QoxFaceSet>(TvxMessage::kThreadFacesName),
      QoxInputArg<QoxBool>(TvxMessage::kThreadFullLengthName),
      QoxInputArg<QoxBool>(TvxMessage::kThreadDisplayedName),
      QoxInputArg<QoxReal>(TvxMessage::kThreadLengthName),
      QoxInputArg<QoxReal>(TvxMessage::kThreadOffsetName),
      QoxInputArg<QoxEdgeSet>(TvxMessage::kThreadStartEdgeName),
      QoxInputArg<QoxBool>(TvxMessage::kThreadReversedName),
      QoxRewrittenArg<QoxMatchedBody>(),
      QoxResultArg<QoxFeatureDimInfoState>(TvxMessage::kThreadDimensionsName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kThreadName,
                                                                 .compute = ThreadComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

bool ThreadStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  // From this revision on an instance is left as it is, so none of the steps below can reach it.
  if (revision >= TvxFeatureRevision::kBodySets) return false;
  if (instance->HasSharedTemplate()) {
    // The present layout has nine states as well, so the count alone cannot tell an old instance,
    // and the revision is tested with it.
    if (revision < TvxFeatureRevision::kThreadWithoutOldState &&
        instance->GetStates().size() == kOldStateCount) {
      DropOldState(instance);
      *status = 1;
    }
    // Has to follow the dropping, which leaves eight states at 0 to 7, so that the dimensions take
    // index 8. Done earlier, this would overwrite the last of the nine old states.
    if (revision < TvxFeatureRevision::kThreadDimensions)
      instance->SetState(kDimensions, QoxDefault<QoxFeatureDimInfoState>(instance->GetFragment()));
    if (revision < TvxFeatureRevision::kThreadValidatesAllFaces &&
        !instance->FindAttribute<QoxThreadMigrationAttribute>())
      Zmo::New<QoxThreadMigrationAttribute>(instance, instance);
  }
  // Applies with or without a shared template. It comes after the dropping because kBody is an
  // index into the present layout.
  QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBody);
  return true;
}

QoxFeatureInterfaceThread::QoxFeatureInterfaceThread() : QoxFeatureInterface(kTraits) {}

bool QoxFeatureInterfaceThread::MatchPredecessors(const Feature& feature,
                                                  const QoxNodeSet& candidates, uint32_t,
                                                  PredecessorMatch& match) const {
  auto ids = GetPredecessorBrepIds(feature);
  // Taken out before the search, so that a face made outside the candidates is never what the
  // match reports.
  std::erase_if(ids, ZmoIs<QoxFaceId>);
  return MatchFirstMadeOutside(feature, ids, candidates, match);
}

// Asks each feature among the dependencies through its own interface, and one refusal, or one
// feature without an interface, is enough for false. Nodes that are not features are passed over,
// and so is the thread itself, which would otherwise ask itself without end. A null feature or one
// with no other features to depend on gives true.
bool QoxFeatureInterfaceThread::IsSolidOutput(const Feature& feature) const {
  if (!feature) return true;
  QoxDependencies dependencies;
  feature->GetDependencies(dependencies);
  for (const auto& node : dependencies.Elements()) {
    const auto other = ZmoCast<QoxFeature>(node);
    if (!other || other == feature) continue;
    const QoxFeatureInterface* type = other->GetInterface();
    if (!type || !type->IsSolidOutput(other)) return false;
  }
  return true;
}

// Adds to the list without clearing it, and adds nothing when the state is missing. Unlike
// IsSolidOutput, it needs a feature that is not null.
void QoxFeatureInterfaceThread::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto matched = feature->GetState<QoxMatchedBody>(kBody))
    for (const auto& body : matched->GetBodies())
      if (body) bodies.push_back(body);
}
