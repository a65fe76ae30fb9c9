/*
 * Registers the loft template and answers the host's questions about a loft feature. The factory
 * is given QoxLoftTemplateBuilder, whose argument list fixes the slot of each state, and the state
 * lookups here go by those slots through the State indices. An instance from an older revision
 * passes through QoxLoftStateUpgrade, which fills and converts slots until they match that list.
 * The interface methods keep no state of their own: they read the operation, the surface output
 * and the body set from the feature at each call, so their answers follow its current states.
 */
#include "module/features/loft/loft.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"

#include "module/storage/meta_type_library.h"
#include "platform/base/resources.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/node_set.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"
#include "platform/storage/loading.h"
#include "platform/storage/migrator.h"

TVQO_DEFINE(QoxLoftWire, "{4F8A2C6E-1B3D-4E5F-9A7C-8D0E2F4A6B1C}");
TVQO_DEFINE(QoxLoftWireSet, "{7B3E5D91-2C4A-4F6B-8E0D-9A1C3E5F7B2D}");
TVQO_DEFINE(QoxPoint2dSetSet, "{1C5E7A93-4D6B-4082-9F1E-0B2D4F6A8C3E}");
TVQO_DEFINE(QoxCurvePointSet, "{2D6F8BA4-5E7C-4193-A02F-1C3E5A7B9D4F}");
TVQO_DEFINE(QoxAreaLoftPoint, "{5A9CBED7-8B0F-44C6-935C-4F6B8DAEC07C}");
TVQO_DEFINE(QoxAreaLoftPointSet, "{3E7A9CB5-6F8D-42A4-B13A-2D4F6B8CAE5A}");
TVQO_DEFINE(QoxLoftTypeEnum, "{4F8BADC6-7A9E-43B5-824B-3E5A7C9DBF6B}");

namespace {

using namespace QoxLoft;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2068;

// Older lofts keep their tagging version under this key. The upgrade needs it only to find that
// entry and move it to kTaggingKey.
constexpr uint32_t kLegacyTaggingKey = 2;

// The interface constructor passes these to its base class. The designated initializers must stay
// in the order in which FeatureTraits declares its members.
constexpr FeatureTraits kTraits{
    .type_number = 524,
    .object_type = 0x5006800,
    .name = TvxMessage::kLoftName,
    .kind_code = 7,
    .upgrade = QoxLoftStateUpgrade,
    .flag7 = true,
    .flag16 = false,
    .flag25 = true,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kLoftName, QoxLoftTemplateBuilder);

// An empty result means that the slot holds no operation, and callers settle that case
// differently: IsNonIntersectOperation counts it as not intersecting, RequiresParticipatingBody as
// needing a body, and GetFeatureOperation as kNone.
std::optional<QoxOperation> OperationOf(const QoxFeature& feature) {
  const auto operation = feature.GetState<QoxOperationEnum>(kOperation);
  return operation ? std::optional(operation->Get()) : std::nullopt;
}

// Goes by whether the surface slot holds a body, not by the operation.
bool IsSurface(const QoxFeature& feature) {
  return ZmoIs<QoxBody>(feature.GetState(kSurfaceOutput));
}

// Before the loft type was an enum, it was a flag: an area loft or not.
void ConvertLoftType(QoxInstance& instance) {
  // With no flag there is nothing to convert, as when the upgrade step before has just put a
  // QoxLoftTypeEnum in the slot.
  const auto flag = instance.GetState<QoxBool>(kType);
  if (!flag) return;
  const ZmoRef<QoxFragment>& fragment = instance.GetFragment();
  const auto type = Zmo::New<QoxLoftTypeEnum>(fragment, fragment, QoxLoftType::kRails);
  if (flag->GetValue()) type->SetValue(1);
  // The enum takes over the slot before the flag is deleted, so the instance never refers to a
  // deleted state. A flag that lives in the template segment is only replaced here, not deleted.
  instance.ReplaceInputState(flag, type);
  if (Zmo::SegmentOf(flag) != Zmo::TemplateSegment()) Zmo::DeleteASAP(flag);
}

}  // namespace

QoxLoftWire::QoxLoftWire(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxWire>& wire)
    : QoxState(fragment), wire_(wire) {}

QoxLoftWire::QoxLoftWire(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& point)
    : QoxState(fragment), point_(point) {}

// Each public constructor sets one of the two references, so a section depends on its wire or on
// its point, and the null one is skipped.
void QoxLoftWire::GetDependencies(QoxDependencies& dependencies) const {
  if (wire_) dependencies.Add(wire_);
  if (point_) dependencies.Add(point_);
}

// Both references are visited even when one is null, so wire and point sections share one layout.
void QoxLoftWire::Fields(ZmoFields& f) {
  f(wire_);
  f(point_);
}

void QoxAreaLoftPoint::Fields(ZmoFields& f) {
  f(values_.distance);
  f(values_.parameter);
  f(values_.area);
  f(values_.scale);
  f(values_.driving);
  f(values_.location_by_parameter);
  f(values_.size_by_area);
  f(values_.member);
}

ZmoRef<QoxTemplate> QoxLoftTemplateBuilder(ZmoSegment* segment) {
  // Position carries the meaning: the entries stand in the order of the State enum, so the two
  // unnamed bodies are kSecondOutput (5) and kSurfaceOutput (6), and the closing body set is
  // kBodies (13). An entry inserted in the middle would shift the later slots away from their
  // indices, so both lists have to change together.
  const std::vector args{
      QoxInputArg<QoxLoftWireSet>(TvxMessage::kLoftSectionsName),
      QoxInputArg<QoxOperationEnum>(TvxMessage::kLoftOperationName),
      QoxInputArg<QoxBool>(TvxMessage::kLoftClosedName),
      QoxInputArg<QoxPoint2dSetSet>(TvxMessage::kLoftPointSetsName),
      QoxRewrittenArg<QoxBody>(TvxMessage::kLoftOldBodyName),
      QoxResultArg<QoxBody>(),
      QoxResultArg<QoxBody>(),
      QoxInputArg<QoxLoftWireSet>(TvxMessage::kLoftRailsName),
      QoxInputArg<QoxCurvePointSet>(TvxMessage::kLoftCurvePointsName),
      QoxInputArg<QoxBool>(TvxMessage::kLoftFlag9Name),
      QoxInputArg<QoxLoftTypeEnum>(TvxMessage::kLoftTypeName),
      QoxInputArg<QoxAreaLoftPointSet>(TvxMessage::kLoftAreaPointsName),
      QoxResultArg<QoxFeatureDimInfoState>(TvxMessage::kLoftDimensionsName),
      QoxRewrittenArg<QoxBodyStateSet>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kLoftName,
                                                                 .compute = QoxLoftComputer,
                                                                 .browser_rep = QoxLoftBrowserRep,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

QoxBrowserRep QoxLoftBrowserRep(const ZmoRef<QoxInstance>& instance) {
  // An instance that is not a feature gives null here and is shown under its template's name, like
  // a solid loft. Surface lofts share the template and differ only in the GUID and name returned.
  const auto feature = ZmoCast<QoxFeature>(instance);
  if (feature && feature->IsSurfaceFeature())
    return {g_guidSurfaceLoft, Wyx::LoadWyxMessage(TvxMessage::kLoftSurfaceLoftName)};
  return {g_guid, instance->GetTemplate()->GetName()};
}

// Returns false and leaves the states alone when the template is not shared or the revision has
// already reached kBodySets. Otherwise it applies each step newer than the revision and returns
// true. The steps build on one another, so their order matters.
bool QoxLoftStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (!instance->HasSharedTemplate() || revision >= TvxFeatureRevision::kBodySets) return false;
  const ZmoRef<QoxFragment>& fragment = instance->GetFragment();
  const auto scheme = [&] { return instance->FindAttribute<QoxTaggingSchemeVersionAttribute>(); };
  if (revision < TvxFeatureRevision::kLoftSurfaceOutput) instance->SetNullState(kSurfaceOutput);
  // Reads the slot after the step above may have cleared it: an instance older than
  // kLoftSurfaceOutput has no surface by now and so keeps its old body.
  if (revision < TvxFeatureRevision::kLoftNoOldSurface && instance->GetState(kSurfaceOutput))
    instance->SetNullState(kOldBody);
  if (revision < TvxFeatureRevision::kLoftRails) {
    instance->SetNullState(kRails);
    instance->SetNullState(kCurvePoints);
    // Version 0 marks a loft from before rails. An attribute that is already there is left as it
    // is.
    if (!scheme()) Zmo::New<QoxTaggingSchemeVersionAttribute>(instance, instance, kTaggingKey, 0);
  }
  if (revision < TvxFeatureRevision::kLoftNoLegacyTagging)
    if (const auto found = scheme(); found && found->GetVersionNumber(kLegacyTaggingKey) == 0) {
      // Only a version of 0 moves to the new key; an entry with another number stays under the
      // legacy key.
      found->SetVersionNumber(kTaggingKey, 0);
      found->RemoveVersionNumber(kLegacyTaggingKey);
    }
  if (revision < TvxFeatureRevision::kLoftFlag9) {
    instance->SetState(kFlag9, Zmo::New<QoxBool>(fragment, fragment, false));
    // Version 1 goes only to a loft that still has no attribute, so one that got version 0 in the
    // rails step keeps 0. Run the other way round, these steps would give it 1.
    if (!scheme()) Zmo::New<QoxTaggingSchemeVersionAttribute>(instance, instance, kTaggingKey, 1);
  }
  if (revision < TvxFeatureRevision::kLoftType)
    instance->SetState(kType, Zmo::New<QoxLoftTypeEnum>(fragment, fragment, QoxLoftType::kRails));
  if (revision < TvxFeatureRevision::kLoftTypeEnum) {
    ConvertLoftType(*instance);
    instance->SetNullState(kAreaPoints);
    instance->SetNullState(kDimensions);
  }
  // Comes last because it settles kBodies for both kinds: a surface loft combines with no bodies
  // and gets a null slot, while for the others the old single body goes into the set.
  const auto operation = instance->GetState<QoxOperationEnum>(kOperation);
  if (operation && operation->Get() == QoxOperation::kSurface)
    instance->SetNullState(kBodies);
  else
    QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kOldBody, kBodies);
  return true;
}

QoxFeatureInterfaceLoft::QoxFeatureInterfaceLoft() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceLoft::FeaturePostRestoreMigrate(const Feature& feature,
                                                        const ZmoMetaType* stored_type,
                                                        uint32_t revision) const {
  // The last revision to migrate is itself included. Without a migration context for the segment,
  // the feature is left alone.
  if (revision > TvxFeatureRevision::kLoftLastToMigrate) return;
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(feature), stored_type,
                                                         TvxFeatureRevision::kLoftLastToMigrate))
    context->Add(feature);
}

bool QoxFeatureInterfaceLoft::IsNonIntersectOperation(const Feature& feature) const {
  // An empty optional differs from kIntersect, so a loft without an operation gives true.
  return OperationOf(*feature) != QoxOperation::kIntersect;
}

FeatureBodyType QoxFeatureInterfaceLoft::TypeOfFeatureBody(const Feature& feature,
                                                           bool as_tool) const {
  // The cache attribute takes precedence: with it, as_tool has no effect.
  if (feature->FindAttribute<QoxToolBodyCacheAttribute>()) return FeatureBodyType::kOtherBodies;
  return as_tool ? FeatureBodyType::kToolBody : FeatureBodyType::kInPlace;
}

OperationEnum QoxFeatureInterfaceLoft::GetFeatureOperation(const Feature& feature) const {
  const auto operation = OperationOf(*feature);
  return operation ? ConvertOperationEnumValue(static_cast<int32_t>(*operation))
                   : OperationEnum::kNone;
}

bool QoxFeatureInterfaceLoft::IsSolidOutput(const Feature& feature) const {
  return !feature->IsSurfaceFeature() && !feature->GetState<QoxAreaLoftPointSet>(kAreaPoints);
}

// Without an operation it cannot say, and so asks for a body.
bool QoxFeatureInterfaceLoft::RequiresParticipatingBody(const Feature& feature, uint32_t /*value*/,
                                                        bool& flag) const {
  flag = false;
  const auto operation = OperationOf(*feature);
  return !operation || *operation == QoxOperation::kCut || *operation == QoxOperation::kIntersect;
}

void QoxFeatureInterfaceLoft::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (!feature->IsSurfaceFeature()) {
    if (const auto set = feature->GetState<QoxBodyStateSet>(kBodies)) {
      const QoxBodies participating = set->GetBodies();
      const auto operation = OperationOf(*feature);
      // New body and join stop at the first participating body, while other operations, or none,
      // take them all. With three bodies in the set, a join yields one and a cut yields three.
      const bool first_only =
          operation == QoxOperation::kNewBody || operation == QoxOperation::kJoin;
      for (const auto& body : participating) {
        bodies.push_back(body);
        if (first_only) break;
      }
    }
  } else if (const auto surface = feature->GetState<QoxBody>(kSurfaceOutput)) {
    bodies.push_back(surface);
  }
  // Follows the solid and the surface branch alike, so the second output, when present, is the
  // last body in the list.
  if (const auto second = feature->GetState<QoxBody>(kSecondOutput)) bodies.push_back(second);
}

TypeOfBody QoxFeatureInterfaceLoft::TypeOfOutputBody(const Feature& feature) const {
  return IsSurface(*feature) ? TypeOfBody::kSurface : TypeOfBody::kAsInput;
}

uint32_t QoxFeatureInterfaceLoft::GetBodyIndex(const Feature& feature) const {
  // For a solid loft this is the slot of the body set, 13, not the position of a body within the
  // set.
  return IsSurface(*feature) ? kNoBodyIndex : uint32_t{kBodies};
}

bool QoxFeatureInterfaceLoft::MultipleBodiesAllowed(const Feature& feature) const {
  // A missing operation arrives as kNone and gives false, although RequiresParticipatingBody
  // answers true for the same loft.
  const OperationEnum operation = GetFeatureOperation(feature);
  return operation == OperationEnum::kCut || operation == OperationEnum::kIntersect;
}
