// In the context of a recompute, has each boolean done by its own feature and none put off. It is
// the slow way, against which the engine's batching can be checked.
#pragma once

#include "platform/model/compute/compute_context.h"

class QoxComputeContextOneByOneAttribute : public QoxComputeContextAttribute {};
