// What the key builders of surface bodies and of composite surfaces do alike with their features.
#pragma once

#include "module/derive/tree/object/obj_key_builder.h"
#include "platform/model/features/feature.h"

namespace QoxDerivedBodyUtil {

// A new, announced body for a feature's result.
enum class Result { kOneSheet, kComposite };
ZmoRef<QoxBody> NewResultBody(const ZmoRef<QoxFragment>& fragment, Result kind);
// The composite that the surfaces of a derive in working-body mode share; null before the first.
ZmoRef<QoxBody> FindSharedComposite(const QoxDerivedCopier& copier);
// Keeps a shared composite from going with the feature, which may be null.
void LeaveSharedComposite(const QoxDerivedObjKeyBuilder& key_builder,
                          const ZmoRef<QoxFeature>& feature);

// A feature that writes a composite for a derive that keeps one result stands first under that.
void PlaceShareOfComposite(const QoxDerivedObjKeyBuilder& key_builder, ZmoRef<QoxNode>& parent,
                           QoxBrowserUtil::EInsertionLocationType& location);
bool StandsUnderDerivedAssembly(const ZmoRef<QoxNode>& node);

}  // namespace QoxDerivedBodyUtil
