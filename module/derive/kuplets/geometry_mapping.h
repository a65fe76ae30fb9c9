// Finds a source geometry again in what a derive made, and builds the same geometry there.
//
// A face or an edge is found by its persistent name: the derive names what it copies after the
// source with the tag of the feature that carries the copy in front, so the source name with that
// tag in front is matched against the derived body. Work features and sketch entities are found
// through the key builders that derived them. Nothing is cached: every call maps afresh, and a
// miss gives null, never another entity.
#pragma once

#include "platform/kernel/entity.h"
#include "platform/model/features/feature.h"
#include "platform/naming/name.h"

class QoxBrepId;
class QoxDerivedCompKeyBuilder;
class QoxGeometry2;
class QoxGeometry3;

// The new geometry in the context's target fragment; null when it cannot be found again, or when
// the source's defining constraint is of no kind that a derive maps.
ZmoRef<QoxGeometry3> MapKupletGeometry(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                                       const ZmoRef<QoxGeometry3>& source);

ObxFACE FindDerivedFace(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                        const ZmoRef<QoxBrepId>& brep_id);
ObxEDGE FindDerivedEdge(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                        const ZmoRef<QoxBrepId>& brep_id);

// The body that the derive made of a source body, and the feature whose tag its names carry: the
// solid-bodies folder's tagging feature for a solid, the body's own feature for any other.
bool FindDerivedBodyAndFeature(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                               const ZmoRef<QoxBody>& source, ZmoRef<QoxBody>& body,
                               ZmoRef<QoxFeature>& feature);
// What the feature's derive calls an entity of the source.
FqxName TranslateName(const FqxName& source, const ZmoRef<QoxFeature>& feature);

// The derived work plane, axis or point of a source one; null when it is not derived.
ZmoRef<QoxGeometry3> FindDerivedWorkGeometry(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                                             const ZmoRef<QoxNode>& source);
// The derived copy of a source sketch entity; null when its sketch is not derived.
ZmoRef<QoxGeometry2> MapSketchGeometry(const ZmoRef<QoxDerivedCompKeyBuilder>& context,
                                       const ZmoRef<QoxGeometry2>& source);
