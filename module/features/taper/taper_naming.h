// How a taper names what it makes: by the schemes that its feature stored, in the names of the
// body's container, and finishing as the document's release did.
#pragma once

#include "module/features/common/feature_run.h"
#include "platform/model/bodies/body.h"
#include "platform/model/features/kernel_modeler.h"

namespace QoxTaper {

// The tagging scheme of a taper that rebuilds its blends, and of one that does not, when the
// feature stored none.
inline constexpr uint32_t kReblendTaggingScheme = 0;
inline constexpr uint32_t kTaggingScheme = 3;

QoxKernelModeler::QoxTaperNaming NamingOf(const FeatureRun& run, const ZmoRef<QoxBody>& body,
                                          bool reblend);

}  // namespace QoxTaper
