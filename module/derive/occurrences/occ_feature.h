// The feature that brings one occurrence of a derived assembly into the part. In browser order,
// these features build the result one occurrence at a time.
#pragma once

#include "module/derive/documents/assembly/occ_data_collector.h"
#include "module/derive/tree/body_feature_types.h"
#include "platform/derive/derived_state.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/features/feature.h"

class QoxBodyOccFeatKeyBuilder;
class QoxDerivedAssembly;
class QoxDerivedAssemblyCopier;

class QoxDerivedOccFeature : public QoxFeature, public TvxOccurrenceFeature {
  ZMO_CLASS(QoxDerivedOccFeature, QoxFeature);

 public:
  QoxDerivedOccFeature(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTemplate>& of)
      : QoxFeature(fragment, of), default_label_(L"xyz.qzk") {}

  const ZmoRef<QoxBodyOccFeatKeyBuilder>& GetKeyBuilder() const { return key_builder_; }
  void SetKeyBuilder(const ZmoRef<QoxBodyOccFeatKeyBuilder>& key_builder) {
    key_builder_ = key_builder;
  }
  // What MakeDefaultBrowserLabel labels it.
  const std::wstring& GetName() const override { return default_label_; }
  void SetName(std::wstring name) override { default_label_ = std::move(name); }
  ZmoRef<QoxBody> GetBody() const { return GetState<QoxBody>(QoxDerivedOccBoolean::kBody); }

  // All null, or neutral, without a key builder.
  ZmoRef<QoxDerivedAssemblyCopier> GetDAC() const;
  ZmoRef<QoxDerivedAssembly> GetDA() const;
  ZmoRef<QoxDerivedOccDataCollector> GetOccCollector() const;
  QoxOccurrencePtr GetOcc() const;
  using QoxFeature::GetState;
  DerivedState GetState() const;
  bool IsFailedBooleanOperation() const;

  // Adds the nodes that are computed and edited together with this feature.
  void GetAssociativeNodeSet(QoxNodeSet& nodes) const;
  void GetAssociativeNodes(QoxNodeSet& nodes) const override;
  bool HasNestedFragmentForNaming(ZmoRef<QoxFragment>& fragment, bool& is_nested,
                                  bool wanted) const;
  // No occurrence after this one adds to the shared body.
  bool IsLastActiveOccFeature() const;
  // No occurrence feature that adds to the shared body comes before it in the browser.
  bool IsFirstActiveOccFeature() const;
  WyxResult ComputeOccBody(QoxComputeContext& context, const ZmoRef<QoxBody>& body);

  void MakeDefaultBrowserLabel() override { SetBrowserLabel(default_label_); }
  void SetDirectlySuppressed() override;
  void SetUnsuppressed() override;
  void PreDeleteNotify(QoxNodeSet& doomed) override;
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxDerivedOccFeature() = default;
  void Fields(ZmoFields& f);
  void NoteSuppressionChanged() const;

  std::wstring default_label_;
  ZmoRef<QoxBodyOccFeatKeyBuilder> key_builder_;
  uint32_t work_surface_id_ = 0;  // of its body within the composite; 0 until that is needed
};

ZmoRef<QoxTemplate> CreateDerivedOccBooleanTemplate(ZmoSegment* segment);
WyxResult DerivedOccBooleanComputer(QoxComputeContext* context, QoxStates& states);

class QoxFeatureInterfaceDerivedOccBoolean final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceDerivedOccBoolean();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  QoxFeatExtLib::TypeOfBody TypeOfOutputBody(const Feature& feature) const override;
  bool HasNestedFragmentForNaming(const Feature& feature, ZmoRef<QoxFragment>& fragment,
                                  bool& is_nested, bool wanted) const override;
};
