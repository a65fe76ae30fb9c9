// The patch that both boundary patch features make of a set of wires: one face for each closed
// wire, flat where the wires are flat, with holes where one lies inside another.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/storage/ref.h"

class FeatureRun;
class QoxBody;
class QoxComputeContext;
class QoxFeature;
class QoxWireSet;

// Leaves the patch in `patch`, which holds the body state's kernel body on entry; the caller stores
// it. On anything but plain success `patch` is null, or as it was on entry. When the wires give no
// face at all, the body state is emptied.
WyxResult BuildBoundaryPatchFromWires(QoxComputeContext* context, const ZmoRef<QoxFeature>& feature,
                                      const ZmoRef<QoxWireSet>& wires, const ZmoRef<QoxBody>& body,
                                      ObxBODY& patch);

// What both features do with the patch: build it, hand it to the tool-body cache, and store it in
// the body state, which is then noted as modified.
WyxResult CoverWiresIntoBody(FeatureRun& run, const ZmoRef<QoxWireSet>& wires,
                             const ZmoRef<QoxBody>& body);

// False for an empty list.
bool AnyFaceHasGeometry(const std::vector<ObxFACE>& faces);
