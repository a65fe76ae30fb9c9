// What the platform is told about the five types of feature that carry derived bodies.
#pragma once

#include "module/derive/tree/body_feature_types.h"
#include "platform/model/feature_interface/feature_interface.h"

// Their faces were named in the source of the derived part that they belong to.
class QoxDerivedFeatureInterface : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  static constexpr uint32_t kObjectType = 0x5008900;
  static constexpr uint8_t kKindCode = 21;
  static constexpr uint32_t kIcon = 2070;

  // The target body.
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  bool HasNestedFragmentForNaming(const Feature& feature, ZmoRef<QoxFragment>& fragment,
                                  bool& is_nested, bool wanted) const override;

 protected:
  using QoxFeatureInterface::QoxFeatureInterface;
  // Whether a derive stored by a later release gives naming no source fragment.
  virtual bool RefusesFutureSource() const { return true; }
};

// For the two types that bring a solid of the source, which that may have merged into another.
class QoxDerivedSolidFeatureInterface : public QoxDerivedFeatureInterface {
 public:
  bool IsNonIntersectOperation(const Feature& feature) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  void GetConsumedBodies(const Feature& feature, Bodies& bodies) const override;

 protected:
  using QoxDerivedFeatureInterface::QoxDerivedFeatureInterface;
};

class QoxFeatureInterfaceDerivedBodyCopier final : public QoxDerivedSolidFeatureInterface {
 public:
  QoxFeatureInterfaceDerivedBodyCopier();

  QoxFeatExtLib::TypeOfBody TypeOfOutputBody(const Feature& feature) const override;
  void GetExtraDependencies(const Feature& feature, QoxDependencies* dependencies) const override;
};

class QoxFeatureInterfaceWorkBodyInitializer final : public QoxDerivedSolidFeatureInterface {
 public:
  QoxFeatureInterfaceWorkBodyInitializer();

 protected:
  // A work body names its faces from the source that it has, whichever release stored it.
  bool RefusesFutureSource() const override { return false; }
};

class QoxFeatureInterfaceBodyInitializer final : public QoxDerivedFeatureInterface {
 public:
  QoxFeatureInterfaceBodyInitializer();

  void FeaturePostRestoreMigrate(const Feature& feature, const ZmoMetaType* stored_type,
                                 uint32_t revision) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};

class QoxFeatureInterfaceSurfaceBodyInitializer final : public QoxDerivedFeatureInterface {
 public:
  QoxFeatureInterfaceSurfaceBodyInitializer();

  void CreateFeature(const States& states, ZmoSegment* segment, const ZmoRef<QoxFragment>& fragment,
                     int32_t position, Feature& feature) const override;
};

class QoxFeatureInterfaceCompositeBodyInitializer final : public QoxDerivedFeatureInterface {
 public:
  QoxFeatureInterfaceCompositeBodyInitializer();

  void FeaturePostRestoreMigrate(const Feature& feature, const ZmoMetaType* stored_type,
                                 uint32_t revision) const override;
  void CreateFeature(const States& states, ZmoSegment* segment, const ZmoRef<QoxFragment>& fragment,
                     int32_t position, Feature& feature) const override;
};
