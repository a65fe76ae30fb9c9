// Ready-made attributes: a key with a plain value. A mark stays with the survivor of a merge and
// does not pass to it from the entity that is lost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/kernel/attribute.h"
#include "platform/kernel/entity.h"

using ObxMarkValue = std::variant<int64_t, double, std::wstring>;

namespace obx {

ObxAttributePtr make_mark(std::string_view key, ObxMarkValue value = {});
void set_mark(const ObxENTITY& entity, std::string_view key, ObxMarkValue value = {});
bool has_mark(const ObxENTITY& entity, std::string_view key);
std::optional<ObxMarkValue> find_mark(const ObxENTITY& entity, std::string_view key);
std::vector<ObxFACE> find_marked_faces(const ObxENTITY& under, std::string_view key);

// Generic attributes are marks under names of the caller's choice, apart from all other keys.
void CreateGenericIntAttribute(const ObxENTITY& entity, std::string_view name, int value);
std::optional<int> GetGenericIntAttributeValue(const ObxENTITY& entity, std::string_view name);
void stripGenericAttributesOnEntByName(const ObxENTITY& entity, std::string_view name);
void stripGenericAttributes(const ObxBODY& body);

// On an edge: booleans do not merge the faces on its two sides.
inline constexpr std::string_view kNoMergeMark = "NoMerge";

// A text by which another application knows an entity.
inline constexpr std::string_view kRobustIdMark = "RobustId";
void PrependStringToRobustIds(const ObxBODY& body, std::wstring_view prefix);

}  // namespace obx

namespace ObxDecalUtil {

// The key of every decal attribute starts so.
inline constexpr std::string_view kDecalKeyPrefix = "Decal";
void StripDecalAttribs(const ObxBODY& body);

}  // namespace ObxDecalUtil
