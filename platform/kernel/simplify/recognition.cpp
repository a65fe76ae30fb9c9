/*
 * Gathers the features that three searches find in one graph of a body's faces. A body with
 * free-form faces is searched through an analytic copy, and the faces found there are led back to
 * the body by their ids.
 */
#include "platform/kernel/simplify/recognition.h"

#include "platform/kernel/body.h"
#include "platform/kernel/simplify/analytic_faces.h"
#include "platform/kernel/simplify/recognizers.h"
#include "platform/kernel/topology.h"

namespace {

std::vector<ObxFeatureRecognition::Feature> Search(const ObxBODY& body) {
  const obx::internal::FaceGraph graph = obx::internal::GraphOfFaces(body);
  std::vector<ObxFeatureRecognition::Feature> features;
  // This order is also that of the result: depressions, fillets, chamfers.
  for (const auto find : {ObxFeatureRecognition::FindDepressions,
                          ObxFeatureRecognition::FindFillets, ObxFeatureRecognition::FindChamfers})
    for (auto& feature : find(graph)) features.push_back(std::move(feature));
  return features;
}

}  // namespace

// Free-form faces that lie on analytic surfaces are searched as those surfaces, on a copy; the
// features found name the faces of `body`.
std::vector<ObxFeatureRecognition::Feature> ObxFeatureRecognition::Recognize(const ObxBODY& body) {
  if (!obx::has_free_form_faces(body)) return Search(body);
  ScopedBody copy;
  // Without a usable copy the body is searched as it stands.
  if (!obx::copy_body(body, *copy, {}).Succeeded() || !obx::make_faces_analytic(*copy).Succeeded())
    return Search(body);
  return Recognize(body, *copy);
}

std::vector<ObxFeatureRecognition::Feature> ObxFeatureRecognition::Recognize(
    const ObxBODY& body, const ObxBODY& analytic) {
  std::vector<Feature> features = Search(analytic);
  // Until this loop has run, the features name faces of `analytic`.
  for (Feature& feature : features)
    for (ObxFACE& face : feature.faces) face = ObxFACE{obx::find_entity(body, face.Id())};
  return features;
}
