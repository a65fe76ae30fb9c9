// Finds the holes, cuts, fillets and chamfers of a solid from its surfaces and loops alone.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/entity.h"

namespace ObxFeatureRecognition {

enum class EFeatureType : uint32_t {
  kFillet = 0x1,   // a chain of circular blends of one radius
  kChamfer = 0x2,  // a chain of flat or conical bevels of one distance
  kHole = 0x40,    // a depression that turns about one axis
  kCut = 0x200,    // any other depression that opens inside a face
};

struct Feature {
  EFeatureType type;
  std::vector<ObxFACE> faces;  // in order of creation
  // The perimeter of the widest opening, the radius, or the greater of the two distances.
  double size;
};

// Features may overlap: a counterbored hole also holds its bore, and a cut its fillets.
std::vector<Feature> Recognize(const ObxBODY& body);
// The same, searched on `analytic`, a copy of `body` whose faces are made analytic and keep their
// ids; the features name the faces of `body`.
std::vector<Feature> Recognize(const ObxBODY& body, const ObxBODY& analytic);

}  // namespace ObxFeatureRecognition
