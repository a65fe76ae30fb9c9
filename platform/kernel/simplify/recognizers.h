// The three searches behind ObxFeatureRecognition::Recognize.
#pragma once

#include "platform/kernel/internal/face_graph.h"
#include "platform/kernel/simplify/recognition.h"

namespace ObxFeatureRecognition {

// Search loops over these three as pointers of one type, so their signatures must stay alike.
// Their results are joined in this order.
std::vector<Feature> FindDepressions(const obx::internal::FaceGraph& graph);
std::vector<Feature> FindFillets(const obx::internal::FaceGraph& graph);
std::vector<Feature> FindChamfers(const obx::internal::FaceGraph& graph);

}  // namespace ObxFeatureRecognition
