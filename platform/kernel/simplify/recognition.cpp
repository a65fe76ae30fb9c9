#include "platform/kernel/simplify/recognition.h"

#include "platform/kernel/simplify/recognizers.h"

std::vector<ObxFeatureRecognition::Feature> ObxFeatureRecognition::Recognize(const ObxBODY& body) {
  const obx::internal::FaceGraph graph = obx::internal::GraphOfFaces(body);
  std::vector<Feature> features;
  for (const auto find : {FindDepressions, FindFillets, FindChamfers})
    for (Feature& feature : find(graph)) features.push_back(std::move(feature));
  return features;
}
