// Questions about features, for callers that know no feature type.
#pragma once

#include <string>
#include <vector>

#include "platform/services/service.h"

class QoxBody;
class QoxFeature;
class QoxFragment;

class SvxFeatExtLibUtil : public SvxStaticService<SvxFeatExtLibUtil> {
 public:
  static constexpr WyxGUID kId{"{527A0E93-CFCB-42AA-9B6B-CF45AE68EE56}"};
  using Bodies = std::vector<ZmoRef<QoxBody>>;

  // The bodies that the feature makes or changes, and those that it uses up.
  virtual Bodies GetOutputBodies(const ZmoRef<QoxFeature>& feature) const = 0;
  virtual Bodies GetConsumedBodies(const ZmoRef<QoxFeature>& feature) const = 0;

  // Whether the feature's type lets it work on more than one body.
  virtual bool FeatureSupportsMultiBody(const ZmoRef<QoxFeature>& feature) const = 0;
  // Its type's category 18 answer; 0 for a feature of no known type.
  virtual uint32_t FeatureCategoryQuery(const ZmoRef<QoxFeature>& feature, bool flag) const = 0;
  // What template extraction asks of the feature at the start of a path: A, its type's flag 21;
  // B, its type's flag 13. False for a feature of no known type.
  virtual bool FeatureQueryA(const ZmoRef<QoxFeature>& feature) const = 0;
  virtual bool FeatureQueryB(const ZmoRef<QoxFeature>& feature) const = 0;

  // Adds to the fragment and its browser a feature of the type that has this display name, with
  // the bodies as its first states. Null when there is no such type.
  virtual ZmoRef<QoxFeature> CreateFeature(const std::wstring& type_name, const Bodies& bodies,
                                           const ZmoRef<QoxFragment>& fragment) = 0;
};
