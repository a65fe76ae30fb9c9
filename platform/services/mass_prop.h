// The mass properties of a body that has none of its own, because it shows an assembly as work
// surfaces. They are the sums over the solids of the assembly's parts, and are stored with the
// body.
#pragma once

#include <optional>

#include "platform/services/service.h"

class NlxInstance;
class QoxBody;

struct ObxMassPropState {
  double volume = 0;
  double area = 0;
};

class SvxMassProp : public SvxStaticService<SvxMassProp> {
 public:
  static constexpr WyxGUID kId{"{0D84F6B2-7A19-4C3E-B5D0-92E6C17A48F5}"};

  enum class Source { kLinkedLevelOfDetail = 0, kMasterLevelOfDetail = 2 };

  // Measures the assembly behind `link`, enlarged by `scale`. Without it the body keeps what it
  // has.
  virtual void TakeFromSource(const ZmoRef<QoxBody>& body, const ZmoRef<NlxInstance>& link,
                              Source source, double scale) const = 0;
  // Nothing for a body that has taken none.
  virtual std::optional<ObxMassPropState> GetMassProps(const ZmoRef<QoxBody>& body) const = 0;
};
