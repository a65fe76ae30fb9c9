// The punch tools of a part's features.
#pragma once

#include "platform/services/service.h"

#include <vector>

class QoxFeature;
class QoxPart;
class QoxWire;
class QoxWire3d;

// Gives the punch wire of a feature.
class SvxPunchToolUtil : public SvxStaticService<SvxPunchToolUtil> {
 public:
  static constexpr WyxGUID kId{"{C3E9BF94-7F0E-4A02-9684-2B823FBBF32F}"};

  // Null when the feature punches nothing.
  virtual ZmoRef<QoxWire3d> GetPunchWire(const ZmoRef<QoxFeature>& feature) const = 0;
};

namespace SvxPunchTools {

// The punch wires that derives brought into the part, then those of its features that punch and
// are not suppressed.
std::vector<ZmoRef<QoxWire>> GetVisiblePunchWires(const ZmoRef<QoxPart>& part);

}  // namespace SvxPunchTools
