// What the platform asks a feature type about its features. One object serves all of them.
//
// A type passes its constant answers to the constructor, overrides GetTargetBodies, and overrides
// any other query only when the answer depends on the feature:
//
//   class QoxFeatureInterfaceRib final : public QoxFeatExtLib::QoxFeatureInterface {
//    public:
//     QoxFeatureInterfaceRib() : QoxFeatureInterface(kRibTraits) {}
//     void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
//   };
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/model/feature_interface/feature_traits.h"
#include "platform/naming/face_merge.h"
#include "platform/storage/ref.h"

class QoxBody;
class QoxDependencies;
class QoxFeature;
class QoxFragment;
class QoxNode;
class QoxNodeSet;
class QoxState;
class ZmoAuxData;
class ZmoMetaType;

namespace QoxFeatExtLib {

// The nodes that tie a feature to what it was built on.
struct PredecessorMatch {
  ZmoRef<QoxFeature> feature;
  std::vector<ZmoRef<QoxNode>> nodes;
};

class QoxFeatureInterface {
 public:
  using Feature = ZmoRef<QoxFeature>;
  using Bodies = std::vector<ZmoRef<QoxBody>>;  // always appended to
  using States = std::vector<ZmoRef<QoxState>>;

  explicit QoxFeatureInterface(const FeatureTraits& traits) : traits_(traits) {}
  QoxFeatureInterface(const QoxFeatureInterface&) = delete;
  virtual ~QoxFeatureInterface() = default;

  // Identity.
  virtual uint32_t GetFeatureTypeNumber() const;
  virtual uint32_t GetObjectTypeCode() const;
  virtual std::wstring GetDisplayName() const;
  virtual uint8_t GetFeatureKindCode() const;

  // Loading. The platform runs the upgrade function on each stored feature of an older revision,
  // and lets the type enrol it with a migrator or refuse the document.
  virtual StateUpgradeFunction GetStateUpgradeFunction() const;
  virtual void FeaturePostRestoreMigrate(const Feature& feature, const ZmoMetaType* stored_type,
                                         uint32_t revision) const;
  virtual void FeaturePostRestoreMigrateAuxData(const Feature& feature, ZmoAuxData* data) const;

  // Only some types can be made this way; the others leave `feature` as it is.
  virtual void CreateFeature(const States& states, ZmoSegment* segment,
                             const ZmoRef<QoxFragment>& fragment, int32_t position,
                             Feature& feature) const;

  // The operation.
  virtual bool IsNonIntersectOperation(const Feature& feature) const;
  virtual FeatureBodyType TypeOfFeatureBody(const Feature& feature, bool as_tool) const;
  virtual OperationEnum GetFeatureOperation(const Feature& feature) const;
  virtual bool IsSolidOutput(const Feature& feature) const;
  virtual bool RequiresParticipatingBody(const Feature& feature, uint32_t value, bool& flag) const;

  // Bodies. By default a feature reads the bodies that carry its result, and consumes none.
  virtual void GetTargetBodies(const Feature& feature, Bodies& bodies) const = 0;
  virtual void GetInputBodies(const Feature& feature, Bodies& bodies) const;
  virtual void GetConsumedBodies(const Feature& feature, Bodies& bodies) const;
  // The bodies that were there before the feature: its input bodies, less those that it makes.
  virtual void GetFeatureInputBodies(const Feature& feature, Bodies& bodies) const;
  // Whether there are any such; they are added to `bodies` unless that is null.
  virtual bool HasInputBodies(const Feature& feature, QoxNodeSet* bodies) const;
  // Whether a result state is a set of bodies, and which.
  virtual bool HasOutputBodySet(const Feature& feature, uint32_t& index) const;
  virtual TypeOfBody TypeOfOutputBody(const Feature& feature) const;
  virtual uint32_t GetBodyIndex(const Feature& feature) const;
  virtual bool MultipleBodiesAllowed(const Feature& feature) const;

  // Dependencies, beyond the feature's states. There are none by default.
  virtual void GetExtraDependencies(const Feature& feature, QoxDependencies* dependencies) const;
  virtual void GetExtraDependents(const Feature& feature, QoxDependencies* dependents) const;
  virtual void GetAdditionalNodesForStopNode(const Feature& feature, QoxNodeSet& nodes) const;
  // The input states that are numbers.
  virtual void GetFeatureInputParameters(const Feature& feature, QoxNodeSet& parameters) const;
  // `version` is that of the pattern that asks.
  virtual bool MatchPredecessors(const Feature& feature, const QoxNodeSet& candidates,
                                 uint32_t version, PredecessorMatch& match) const;
  virtual bool HasMergedFaceDependency(const Feature& feature, const QoxNodeSet& features) const;
  // The faces that merged while the feature last made its tool bodies, as its tool-body cache
  // recorded them. False when it recorded none.
  virtual bool GetMergedFaceNames(const Feature& feature, FqxFaceMergeData& merges) const;
  // For a feature whose faces were named in another fragment. That is only looked up if `wanted`.
  virtual bool HasNestedFragmentForNaming(const Feature& feature, ZmoRef<QoxFragment>& fragment,
                                          bool& is_nested, bool wanted) const;

  // Templates. Whether the feature can be taken into a reusable template, and, for a feature that
  // places one, the fragment that holds what it places.
  virtual bool CanExtractToTemplate(const Feature& feature) const;
  virtual bool GetLinkedSource(const Feature& feature, ZmoRef<QoxFragment>& source,
                               bool& flag) const;

  // Presentation.
  virtual bool IsFeatureValidInSheetMetalEnvironment(const Feature& feature) const;
  virtual bool CanFeatureDisplayInBrowserUnderBodyNode(const Feature& feature) const;

  // Queries and notices whose meaning is each host's own.
  virtual bool QueryTypeFlag7(const Feature& feature) const;
  virtual bool QueryTypeFlag9() const;
  virtual bool QueryFeatureFlag13(const Feature& feature) const;
  virtual void NotifyFeature14(const Feature& feature) const;
  virtual void NotifyFeature15(const Feature& feature) const;
  virtual bool QueryFeatureFlag16(const Feature& feature) const;
  virtual bool QueryFeatureFlag17(const Feature& feature) const;
  virtual uint32_t GetFeatureCategory18(const Feature& feature, bool flag) const;
  virtual bool QueryFeatureFlag20(const Feature& feature) const;
  virtual bool QueryFeatureFlag21(const Feature& feature) const;
  virtual bool QueryTypeFlag22() const;
  virtual bool QueryFeatureFlag25(const Feature& feature) const;
  // False, with `flag` false, when the type keeps no answer; `flag` is only given if `wanted`.
  virtual bool QueryFeatureFlag27(const Feature& feature, bool wanted, bool& flag) const;
  virtual bool QueryTypeFlag29() const;
  virtual uint32_t GetTypeValue30() const;
  virtual bool QueryFeatureFlag31(const Feature& feature) const;

 private:
  FeatureTraits traits_;
};

}  // namespace QoxFeatExtLib
