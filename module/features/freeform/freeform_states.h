// The identity and the states of the freeform feature.
#pragma once

#include "platform/base/guid.h"

namespace QoxVelormFreeform {

inline constexpr WyxGUID g_guid{"{508E41CE-DA2F-4FCB-BCCB-BDDDEC53411D}"};

enum State {
  kResult,         // QoxMatchedBody of one body, which receives the copy
  kInput,          // QoxBody whose kernel body is copied
  kCallback,       // QoxBool: asks for the call-back that the editing module installed
  kInputFeatures,  // QoxVelormFreeformInputFeaturesState: the features whose body this continues
};

inline constexpr const char* kSource = "Main/VelormFreeform";

}  // namespace QoxVelormFreeform
