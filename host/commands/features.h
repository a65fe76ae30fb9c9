// tvqo features: lists the registered feature types.
#pragma once

#include "platform/base/result.h"

WyxResult ListFeatures();
