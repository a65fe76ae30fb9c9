// What the key builders of all kinds of derived body do alike: they make features and bodies, and
// move copies from the source's coordinates into the target's.
#pragma once

#include <string>

#include "platform/model/features/feature.h"

class QoxDerivedCopier;
class QoxDerivedObjKeyBuilder;

namespace QoxDerivedBodyUtil {

// Null when the type has no template.
ZmoRef<QoxFeature> NewFeature(const ZmoRef<QoxFragment>& fragment, const WyxGUID& type);
// Tells the body manager and the fragment of the feature's present states.
void RecordFeature(const ZmoRef<QoxFeature>& feature);
bool IsOfType(const ZmoRef<QoxFeature>& feature, const WyxGUID& type);
// The body of a surface feature; any other object as it is.
ZmoRef<> BodyInPlaceOfSurfaceFeature(const ZmoRef<>& object);

// Applies the place of the key builder's component, and then the transform of the derive.
WyxResult PlaceInTarget(const QoxDerivedObjKeyBuilder& key_builder, const ObxBODY& copy);

// Whether `label` was made from that label of a body.
bool IsLabelOfBody(const std::wstring& label, const std::wstring& body_label);
std::wstring JoinLabels(const std::wstring& body_label, const std::wstring& origin);

}  // namespace QoxDerivedBodyUtil
