// What the derives of parts, assemblies and sketches share: attributes, places in the browser and
// questions about bodies. Null arguments get the neutral answer.
#pragma once

#include <string>

#include "platform/storage/ref.h"

class QoxBody;
class QoxBrowserCollector;
class QoxComponent;
class QoxDerivedCollector;
class QoxFeature;
class QoxFragment;
class QoxNode;
class QoxObject;
class QoxPart;
class QoxReal;
class ZmoCloneCommander;

namespace QoxDerivedUtil {

void AddAttributesForCloning(const ZmoRef<QoxObject>& object, ZmoCloneCommander& commander);
// All of them: for a fresh clone.
void DeleteUnnecessaryAttributes(const ZmoRef<QoxObject>& object);
// The comment and the export format follow the source, unless that format is overridden.
void SyncAttributesForParameters(const ZmoRef<QoxReal>& source, const ZmoRef<QoxReal>& derived);

enum class ChildOrder { kBeforeDerive, kKeep };
// Puts `child` in the browser of its part and gives it to `folder`; false outside a part.
bool AddDerivedComponentChildToBrowser(const ZmoRef<QoxNode>& child,
                                       const ZmoRef<QoxDerivedCollector>& derive,
                                       const ZmoRef<QoxBrowserCollector>& folder, ChildOrder order);
void RemoveCollectorChild(const ZmoRef<QoxBrowserCollector>& collector,
                          const ZmoRef<QoxNode>& child);

// The feature that makes a surface body; null for any other body.
ZmoRef<QoxFeature> GetSurfaceFeature(const ZmoRef<QoxBody>& body);
bool IsaSolidFeature(const ZmoRef<QoxFeature>& feature);
bool IsCompAPartInstance(const ZmoRef<QoxComponent>& component);
// No solid, and no feature that could make one.
bool PartHasNoBody(const ZmoRef<QoxPart>& part);
// No solid at present.
bool SourcePartHasNoBody(const ZmoRef<QoxPart>& part);

// Neither reserved nor the name of a parameter.
bool IsDimensionNameValid(const ZmoRef<QoxFragment>& fragment, const std::wstring& name);

}  // namespace QoxDerivedUtil
