// What a host that records sessions and plays them back says of the one under way. Other hosts do
// not offer it.
#pragma once

#include "platform/services/service.h"

class SvxTranscriptMgrUtil : public SvxStaticService<SvxTranscriptMgrUtil> {
 public:
  static constexpr WyxGUID kId{"{396AA661-AA56-4CAC-9161-85BF3A0285D1}"};

  // A recorded session is being played back: what it names stands as it was recorded, and is not
  // looked up again.
  virtual bool IsPlayingBack() const = 0;
};
