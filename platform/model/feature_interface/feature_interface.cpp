// The queries that a type's traits answer, and those that most types have nothing to say to.
#include "platform/model/feature_interface/feature_interface.h"

#include "platform/base/resources.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"

namespace QoxFeatExtLib {

// The enumeration is unsigned, so a negative value wraps to a large one and the single comparison
// rejects it too: 5 gives kSurface, while 6 and -1 (0xFFFFFFFF) both give kNone. This relies on
// the enumerators running from 0 to kSurface without a gap; one added after kSurface is turned
// into kNone until the bound moves with it.
OperationEnum ConvertOperationEnumValue(int32_t value) {
  const auto operation = static_cast<OperationEnum>(value);
  return operation <= OperationEnum::kSurface ? operation : OperationEnum::kNone;
}

// The traits hold only a message id, and the text is looked up again at each call.
std::wstring QoxFeatureInterface::GetDisplayName() const { return WyxStringResource(traits_.name); }

uint32_t QoxFeatureInterface::GetFeatureTypeNumber() const { return traits_.type_number; }
uint32_t QoxFeatureInterface::GetObjectTypeCode() const { return traits_.object_type; }
uint8_t QoxFeatureInterface::GetFeatureKindCode() const { return traits_.kind_code; }
// Null unless the type's traits name a function, so the result has to be tested before it is
// called.
StateUpgradeFunction QoxFeatureInterface::GetStateUpgradeFunction() const {
  return traits_.upgrade;
}
// Like the other queries that only return a trait, this one does not look at the feature, so even
// a null reference gets the type's answer.
bool QoxFeatureInterface::IsNonIntersectOperation(const Feature&) const {
  return traits_.non_intersect_operation;
}
// The second argument makes no difference here. A type whose features answer differently when they
// serve as a tool has to override this.
FeatureBodyType QoxFeatureInterface::TypeOfFeatureBody(const Feature&, bool) const {
  return traits_.feature_body;
}
OperationEnum QoxFeatureInterface::GetFeatureOperation(const Feature&) const {
  return traits_.operation;
}
bool QoxFeatureInterface::IsSolidOutput(const Feature&) const { return traits_.solid_output; }
TypeOfBody QoxFeatureInterface::TypeOfOutputBody(const Feature&) const { return traits_.output; }
// The result is kNoBodyIndex unless the traits give a position, so compare it with that before
// indexing the states.
uint32_t QoxFeatureInterface::GetBodyIndex(const Feature&) const { return traits_.body_index; }
bool QoxFeatureInterface::MultipleBodiesAllowed(const Feature&) const {
  return traits_.multiple_bodies;
}
// The set is not consulted: the answer is the same whichever features are asked about.
bool QoxFeatureInterface::HasMergedFaceDependency(const Feature&, const QoxNodeSet&) const {
  return traits_.merged_face_dependency;
}
// Reads the feature itself, not the traits, so the reference must not be null here. On success the
// whole register is copied over what `merges` held; on false `merges` keeps its old content.
bool QoxFeatureInterface::GetMergedFaceNames(const Feature& feature,
                                             FqxFaceMergeData& merges) const {
  const auto cache = feature->FindAttribute<QoxToolBodyCacheAttribute>();
  // A cache whose register is empty counts the same as no cache, so true means that there is at
  // least one merge.
  if (!cache || cache->GetFaceMergeRegister().Merges().empty()) return false;
  merges = cache->GetFaceMergeRegister();
  return true;
}
bool QoxFeatureInterface::IsFeatureValidInSheetMetalEnvironment(const Feature&) const {
  return traits_.valid_in_sheet_metal;
}
bool QoxFeatureInterface::CanFeatureDisplayInBrowserUnderBodyNode(const Feature&) const {
  return traits_.displays_under_body;
}
bool QoxFeatureInterface::QueryTypeFlag7(const Feature&) const { return traits_.flag7; }
bool QoxFeatureInterface::QueryTypeFlag9() const { return traits_.flag9; }
bool QoxFeatureInterface::QueryFeatureFlag13(const Feature&) const { return traits_.flag13; }
bool QoxFeatureInterface::QueryFeatureFlag16(const Feature&) const { return traits_.flag16; }
bool QoxFeatureInterface::QueryFeatureFlag17(const Feature&) const { return traits_.flag17; }
uint32_t QoxFeatureInterface::GetFeatureCategory18(const Feature&, bool) const {
  return traits_.category18;
}
bool QoxFeatureInterface::QueryFeatureFlag20(const Feature&) const { return traits_.flag20; }
bool QoxFeatureInterface::QueryFeatureFlag21(const Feature&) const { return traits_.flag21; }
bool QoxFeatureInterface::QueryTypeFlag22() const { return traits_.flag22; }
bool QoxFeatureInterface::QueryFeatureFlag25(const Feature&) const { return traits_.flag25; }
// `flag` is written although the answer is no, so a caller that reads it regardless finds a
// defined value. `wanted` plays no part in this default.
bool QoxFeatureInterface::QueryFeatureFlag27(const Feature&, bool, bool& flag) const {
  flag = false;
  return false;
}
bool QoxFeatureInterface::CanExtractToTemplate(const Feature&) const { return traits_.extractable; }
// Both results are cleared, so a fragment left in `source` by a query on another feature cannot be
// taken for this one's.
bool QoxFeatureInterface::GetLinkedSource(const Feature&, ZmoRef<QoxFragment>& source,
                                          bool& flag) const {
  source = nullptr;
  flag = false;
  return false;
}
bool QoxFeatureInterface::QueryTypeFlag29() const { return traits_.flag29; }
uint32_t QoxFeatureInterface::GetTypeValue30() const { return traits_.value30; }
bool QoxFeatureInterface::QueryFeatureFlag31(const Feature&) const { return traits_.flag31; }

// `flag` is reset for every feature, and the number passed in is ignored.
bool QoxFeatureInterface::RequiresParticipatingBody(const Feature&, uint32_t, bool& flag) const {
  flag = false;
  return false;
}

// Unlike GetLinkedSource, this leaves its result as it was, so `match` means something only after
// a true answer.
bool QoxFeatureInterface::MatchPredecessors(const Feature&, const QoxNodeSet&, uint32_t,
                                            PredecessorMatch&) const {
  return false;
}

// Neither `fragment` nor `is_nested` is written here. A caller has to initialise them or go by the
// returned value alone.
bool QoxFeatureInterface::HasNestedFragmentForNaming(const Feature&, ZmoRef<QoxFragment>&, bool&,
                                                     bool) const {
  return false;
}

void QoxFeatureInterface::FeaturePostRestoreMigrate(const Feature&, const ZmoMetaType*,
                                                    uint32_t) const {}
void QoxFeatureInterface::FeaturePostRestoreMigrateAuxData(const Feature&, ZmoAuxData*) const {}
// `feature` is neither set nor cleared, so a caller that passes a null reference can tell by its
// still being null that nothing was made.
void QoxFeatureInterface::CreateFeature(const States&, ZmoSegment*, const ZmoRef<QoxFragment>&,
                                        int32_t, Feature&) const {}
// Adds nothing, and does not clear the list either: bodies gathered from other features stay in
// it.
void QoxFeatureInterface::GetConsumedBodies(const Feature&, Bodies&) const {}
void QoxFeatureInterface::GetExtraDependencies(const Feature&, QoxDependencies*) const {}
void QoxFeatureInterface::GetExtraDependents(const Feature&, QoxDependencies*) const {}
void QoxFeatureInterface::GetAdditionalNodesForStopNode(const Feature&, QoxNodeSet&) const {}
void QoxFeatureInterface::NotifyFeature14(const Feature&) const {}
void QoxFeatureInterface::NotifyFeature15(const Feature&) const {}

// The call is virtual, so a type that overrides only GetTargetBodies also settles its input
// bodies, and through them GetFeatureInputBodies and HasInputBodies. Override this one when a
// feature reads bodies other than its targets.
void QoxFeatureInterface::GetInputBodies(const Feature& feature, Bodies& bodies) const {
  GetTargetBodies(feature, bodies);
}

}  // namespace QoxFeatExtLib
