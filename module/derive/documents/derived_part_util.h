// Questions about the derives in a part. Null arguments get the neutral answer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/model/parameters/scalar.h"

class QoxBrowserCollector;
class QoxComponent;
class QoxComponentDef;
class QoxDerivedAssembly;
class QoxDerivedPart;
class QoxDirectedConstraint;
class QoxGeometry;
class QoxPart;
class QoxPlanarSketch;
class QoxSketch3d;
class QoxVelormCollector;
class SvxExport;

namespace QoxDerivedPartUtil {

// By QoxDerivedCollector::IsFuture. Any other value admits none.
enum EIncludeType : uint32_t { kIncludeNotFuture = 0, kIncludeFutureOnly = 1, kIncludeAll = 2 };
enum class Sought { kAnyDerive, kAssembliesOnly };

// In browser order.
struct DerivedComponents {
  std::vector<ZmoRef<QoxDerivedPart>> parts;
  std::vector<ZmoRef<QoxDerivedAssembly>> assemblies;
};

// The derives whose link is live, at the top level or directly under a client feature.
DerivedComponents GetDerivedComponents(const ZmoRef<QoxPart>& part);
bool HasDerivedComponents(const ZmoRef<QoxPart>& part, Sought sought = Sought::kAnyDerive);
// The same whatever the state of the link, and under client features at any depth.
DerivedComponents GetDerivedComponentsIgnoreLink(const ZmoRef<QoxPart>& part,
                                                 EIncludeType type = kIncludeAll);
bool HasDerivedComponentsIgnoreLink(const ZmoRef<QoxPart>& part,
                                    Sought sought = Sought::kAnyDerive);
// The derived freeform components whose link is live.
std::vector<ZmoRef<QoxVelormCollector>> GetDerivedVelormComponents(const ZmoRef<QoxPart>& part);
bool HasDerivedVelormComponents(const ZmoRef<QoxPart>& part);

// The features that bring solids, without the one that a reduced-memory derive adds.
QoxNodes GetDerivedSolidFeatures(const ZmoRef<QoxDerivedPart>& part);
// The features that bring solids as work surfaces.
QoxNodes GetDerivedWorkFeatures(const ZmoRef<QoxDerivedPart>& part);
// Those, and the features that bring surface bodies.
QoxNodes GetDerivedSurfaceFeatures(const ZmoRef<QoxDerivedPart>& part);

bool IsGeometryDerived(const ZmoRef<QoxGeometry>& geometry);
bool IsSketchDerived(const ZmoRef<QoxPlanarSketch>& sketch);
bool IsSketch3dDerived(const ZmoRef<QoxSketch3d>& sketch);

// Stops or resumes the updates of one object; false when `collector` is no derive.
bool SuppressLinkToDerivedObject(const ZmoRef<>& object, bool suppress,
                                 const ZmoRef<QoxBrowserCollector>& collector);
// Drops the bindings of the definition to objects that its document no longer shares.
void UnbindInvalidStates(const ZmoRef<QoxComponentDef>& definition);
// Null when the host offers none.
SvxExport* GetSvxExport();

}  // namespace QoxDerivedPartUtil
