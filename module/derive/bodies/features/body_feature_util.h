// What the features that carry derived bodies, and the key builders that make them, ask alike.
#pragma once

#include <vector>

#include "platform/derive/copier.h"
#include "platform/kernel/body.h"
#include "platform/model/features/feature.h"

class QoxDerivedKeyBuilder;
class QoxDerivedPart;

namespace QoxDerivedBodyUtil {

// All null for a feature that is in no derive, or no longer.
ZmoRef<QoxDerivedCopier> CopierOf(const ZmoRef<QoxFeature>& feature);
ZmoRef<QoxDerivedKeyBuilder> KeyOf(const ZmoRef<QoxFeature>& feature);
ZmoRef<QoxDerivedPart> DerivedPartOf(const ZmoRef<QoxFeature>& feature);

// Puts a tag in front of the body's names, and the text of one in front of its robust ids.
void PrependDeriveTag(const FqxFeatureTag& name_tag, const FqxFeatureTag& id_tag,
                      const ObxBODY& body);

// A feature of a surface type with those states; null when the type has no template.
ZmoRef<QoxFeature> NewSurfaceFeature(const WyxGUID& type,
                                     const std::vector<ZmoRef<QoxState>>& states,
                                     const ZmoRef<QoxFragment>& fragment);

}  // namespace QoxDerivedBodyUtil
