// What a Kuplet is built from, its driver: the body of the face or edge that its geometry stands
// on, the work feature it copies, or the sketch (or the 3-D sketch) of its sketch entity.
#pragma once

#include <vector>

#include "module/derive/tree/object/obj_key_builder.h"
#include "platform/model/interfaces/interface_id.h"

class QoxDerivedCompKeyBuilder;
class QoxDirectedConstraint;
class QoxGeometry3;
class SvxQueryCompInterface;

// The constraint that defines the Kuplet's geometry; null without one.
ZmoRef<QoxDirectedConstraint> DefiningConstraintOf(const ZmoRef<QoxGeometry3>& geometry);
// The source object that the geometry is built from; null when it is built from nothing of the
// source that a derive holds.
ZmoRef<QoxNode> KupletDriverOf(const ZmoRef<QoxGeometry3>& geometry);

// The key builder that derives the driver of the Kuplet `id`, near `key`; null when none does.
ZmoRef<QoxDerivedKeyBuilder> FindKupletDriverKeyBuilder(const QoxDerivedObjKeyBuilder& key,
                                                        const SvxQueryCompInterface* query,
                                                        const QoxInterfaceId& id);
// Those of the Kuplet `id`, or of its members when it is a composite.
void CollectKupletDriverKeyBuilders(const QoxDerivedObjKeyBuilder& key,
                                    const SvxQueryCompInterface* query, const QoxInterfaceId& id,
                                    std::vector<ZmoRef<QoxDerivedKeyBuilder>>& drivers);
