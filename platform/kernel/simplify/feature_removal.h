// Makes a solid again without some of its holes, cuts, fillets and chamfers.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/body.h"
#include "platform/kernel/simplify/recognition.h"

struct ObxSimplifiedBody {
  ScopedBody body;
  // The features whose neighbours cannot close the gap, or are free-form; the body still has them.
  std::vector<ObxFeatureRecognition::Feature> kept;
};

namespace obx {

// `body` stays as it is. The result lies in the scratch partition, is valid if `body` is, and
// never has more faces; those that remain keep their ids and attributes.
WyxResult copy_without_features(const ObxBODY& body,
                                std::vector<ObxFeatureRecognition::Feature> features,
                                ObxSimplifiedBody& simplified);
// The same, from `analytic`, the copy that `copy_with_analytic_faces` made of the body whose faces
// `features` name.
WyxResult copy_analytic_without_features(const ObxBODY& analytic,
                                         std::vector<ObxFeatureRecognition::Feature> features,
                                         ObxSimplifiedBody& simplified);

}  // namespace obx
