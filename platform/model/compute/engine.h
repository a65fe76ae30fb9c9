// The compute engine.
//
// A recompute goes in passes of three phases. First the constraints that need no feature
// (equations, a derive's copier), which may add, edit and delete features. Then the features, in
// browser order: the bodies go back to their state before the first one that is new, moved or
// affected by an edit, and all from there on are replayed. Last the constraints that follow
// features (collectors). What a pass edits is taken up by another.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/result.h"
#include "platform/storage/ref.h"

class QoxComputeContext;
class QoxFeature;
class QoxFeaturePreviewPacketBase;
class QoxFragment;

namespace QoxComputeEngine {

// Answers the first error, or else warning; a feature that fails does not stop the others. Does
// nothing for a fragment that is up to date or is being computed. Every compute also sees the
// attributes of `context`.
WyxResult Recompute(const ZmoRef<QoxFragment>& fragment,
                    const QoxComputeContext* context = nullptr);

// Computes the feature on the bodies as they are before it, with the packet's values if one is
// given, and lets `look` see the model in that state. Afterwards nothing has changed.
WyxResult Preview(const ZmoRef<QoxFeature>& feature, QoxFeaturePreviewPacketBase* packet,
                  const std::function<void()>& look = {});

// How many times features have been computed in this process.
uint64_t FeatureComputeCount();

}  // namespace QoxComputeEngine
