// Before parts held several bodies, the body initializer of a derived part made the part's solid of
// the derived body itself. Upgrading such a part hands that work to a derived-body feature of
// today, which adds the derived body to the solid, and leaves the initializer to tag the names.
#pragma once

#include "platform/model/features/feature.h"

class QoxBody;
class QoxDerivedPart;

namespace QoxDerivedBodyUtil {

// Makes the derived-body feature that adds `body` to the part's solid in place of `initializer`:
// first under the derive in the browser, labelled after the body, with the initializer's colour and
// its place in the patterns that repeat it. The initializer moves to the end of the derive, hidden.
// Null, changing nothing, when an argument is null or the initializer stands in no part.
ZmoRef<QoxFeature> ReplaceBodyInitializer(const ZmoRef<QoxFeature>& initializer,
                                          const ZmoRef<QoxBody>& body,
                                          const ZmoRef<QoxDerivedPart>& derive);

// In working-body mode the initializer of the same layout held the derived body and made the work
// surface of it. Makes the work-surface feature of today that takes over both, first under the
// derive and labelled after the body, and turns the initializer into the one that tags the
// surface's names, hidden at the end of the derive. Null, changing nothing, when an argument is
// null, the initializer stands in no part or has other states than that body and its surface.
ZmoRef<QoxFeature> SplitWorkSurfaceInitializer(const ZmoRef<QoxFeature>& initializer,
                                               const ZmoRef<QoxBody>& body,
                                               const ZmoRef<QoxDerivedPart>& derive);

}  // namespace QoxDerivedBodyUtil
