// What the cells of a part family's table mean, and the objects of one member.
//
// A heading names a parameter by its name, and a feature or a work feature by its browser label. A
// parameter's cell is an expression; any other cell says "Include", "Exclude" or "Suppress" (the
// case does not matter). A Kuplet is named by its name, in a column that includes or excludes it,
// or by its name and ":Suppress", in a column that suppresses it or not. A member lacks the bodies
// of the features that its row excludes or suppresses.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/entity.h"
#include "platform/model/families/family_table.h"

class QoxBrepCacheAttribute;
class QoxGeometry3;
class QoxReal;

namespace QoxPartDeselUtil {

using MemberBodies = std::vector<std::pair<uint32_t, ObxBODY>>;
// From a source object to the member's object in its place; null while there is none.
using MemberObjects = std::map<ZmoRef<QoxNode>, ZmoRef<QoxNode>>;

bool IsParameter(const std::wstring& heading, const ZmoRef<QoxFragment>& fragment,
                 ZmoRef<QoxReal>& parameter);
bool IsWorkFeature(const std::wstring& heading, const ZmoRef<QoxFragment>& fragment,
                   ZmoRef<QoxNode>& node, std::wstring& text);
bool IsFeature(const std::wstring& heading, const ZmoRef<QoxFragment>& fragment,
               ZmoRef<QoxNode>& node);
// The kind of column that names a Kuplet. The numbers are stored in no file.
enum KupletDataType : int32_t { kNoKuplet = 0, kKupletSuppression = 1, kKupletInclusion = 8 };
bool IsKuplet(const std::wstring& heading, const ZmoRef<QoxFragment>& fragment,
              ZmoRef<QoxNode>& node, KupletDataType& type);
bool IsExclude(const std::wstring& cell);
bool IsInclude(const std::wstring& cell);
bool IsSuppress(const std::wstring& cell);
// The names of the attribute sets in which the harness and the piping modules keep their data.
inline const std::wstring& GetHarnessAttributeSetNameStr() {
  static const std::wstring name = L"HarnessData";
  return name;
}
inline const std::wstring& GetPipingAttributeSetNameStr() {
  static const std::wstring name = L"PipingData";
  return name;
}
// A work feature that carries harness data is one that the wiring is routed by.
bool WorkFeatureHasAssocElectricalAttrib(const ZmoRef<QoxGeometry3>& feature);

// Applies the member's row to the part, recomputes it, copies what the member has, and puts the
// part back as it was. The bodies are copies of the member's solid bodies with the node ids of
// the source bodies; each key of `objects` that is a parameter or a work feature gets a transient
// copy with the member's value or place, other keys stay null. False when a cell cannot be applied
// or the member does not compute; what could be copied is still given. A part with a flat pattern
// gives a copy of the member's laid-flat solid, by the node id of the body that it is made from,
// and the member's name as the text; the keys of `flat_pattern_objects` stay null, since a row
// changes no work feature of the flat pattern. A part without flat pattern gives no flat-pattern
// bodies.
//
// The two caches, in the transient segment and the caller's to delete, keep the member's brep
// component: `body_cache` with copies of its solids, `flat_pattern_cache` (only for a part with a
// flat pattern) with a copy of its laid-flat solid in their place.
bool GetMemberBodiesAndGeoms(const ZmoRef<QoxPart>& part, const ZmoRef<QoxDeselRowDescriptor>& row,
                             MemberBodies* bodies, MemberBodies* flat_pattern_bodies,
                             MemberObjects& objects, MemberObjects& flat_pattern_objects,
                             ZmoRef<QoxBrepCacheAttribute>& flat_pattern_cache,
                             ZmoRef<QoxBrepCacheAttribute>& body_cache, std::wstring& text);

}  // namespace QoxPartDeselUtil
