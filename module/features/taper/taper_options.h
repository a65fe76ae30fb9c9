// How a taper does its work: it names what it makes by the schemes that its feature stored, in the
// names of the body's container, finishes as the document's release did, and rebuilds the blends
// beside its faces when asked.
#pragma once

#include "module/features/common/feature_run.h"
#include "platform/model/bodies/body.h"
#include "platform/model/features/kernel_modeler.h"

namespace QoxTaper {

// The tagging scheme of a taper that rebuilds its blends, and of one that does not, when the
// feature stored none.
inline constexpr uint32_t kReblendTaggingScheme = 0;
inline constexpr uint32_t kTaggingScheme = 3;

QoxKernelModeler::QoxTaperOptions OptionsOf(const FeatureRun& run, const ZmoRef<QoxBody>& body,
                                            bool reblend);

}  // namespace QoxTaper
