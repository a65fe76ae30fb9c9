// What the module offers the freeform editing module: a slot for the function that a freeform
// feature calls when it computes, and the naming of the pieces of a split that the editing module
// makes of a freeform body. One set for the whole module, used from one thread.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/model/states/split_enums.h"
#include "platform/storage/ref.h"

class QoxFeature;

namespace QoxVelormFreeformUtil {

using ComputeCallback = WyxResult (*)(ZmoRef<QoxFeature>);

// The key of the split's tagging scheme in the feature's QoxTaggingSchemeVersionAttribute, and the
// scheme of a feature that stored none. The schemes count as those of a body split: the first
// named a cut face by its side alone, every later one by the tool face that made it too.
inline constexpr uint32_t kSplitTaggingKey = 160;
inline constexpr uint32_t kLatestSplitScheme = 3;

// Replaces the one installed before; null takes it away.
void SetComputeCallbackFunction(ComputeCallback callback);
ComputeCallback GetComputeCallbackFunction();

// Before the split: marks the tools, each a single flat face, so that the faces they cut are named
// for `feature`, and makes `feature` the current split feature. False for a null feature. A split
// begun and not finished is finished by the next one: its naming stays and the feature changes.
bool Split_Preprocess(const ZmoRef<QoxFeature>& feature, std::vector<ObxBODY>& tools,
                      std::vector<ObxFACE>& faces, std::vector<ObxEDGE>& edges,
                      std::vector<ObxVERTEX>& vertices, QoxSplitToolKind kind);
// After it: names the cut faces on the pieces that own the entities (behind the tool for the first
// list, in front for the others), and takes the marks off the split body, which owns the first
// entity of the second list, or failing that of the first, or of the third.
bool Split_Postprocess(const std::vector<ObxENTITY>& first, const std::vector<ObxENTITY>& second,
                       const std::vector<ObxENTITY>& third);

// The feature of a split that has begun and not finished; null otherwise.
ZmoRef<QoxFeature> CurrentSplitFeature();

}  // namespace QoxVelormFreeformUtil
