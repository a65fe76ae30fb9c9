// What a host that has feature patterns knows about them. Other hosts do not offer it.
#pragma once

#include "platform/services/service.h"

class QoxFeature;

class SvxPatternUtil : public SvxStaticService<SvxPatternUtil> {
 public:
  static constexpr WyxGUID kId{"{5CD63F08-1FD4-4A99-AAB4-EACEC91E74DC}"};

  // Whether the faces that `maker` made count as `feature`'s, as those of its pattern do.
  virtual bool AreRelated(const ZmoRef<QoxFeature>& feature,
                          const ZmoRef<QoxFeature>& maker) const = 0;
};
