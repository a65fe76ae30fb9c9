/*
 * Keeps an integer, a real or a text on an entity under a key, as an attribute that can be saved
 * and loaded again. Setting a mark goes through make_mark to set_attrib and reading goes through
 * find_attrib, so the key decides which mark is found. Generic attributes are the same marks with
 * a prefix before the caller's name, which lets the whole family be stripped from a body by that
 * prefix.
 */
#include "platform/kernel/marks.h"

#include "platform/kernel/bytes.h"
#include "platform/kernel/topology.h"

namespace {

constexpr std::string_view kMarkClass = "Mark";
constexpr std::string_view kGenericPrefix = "Generic:";

class Mark final : public ObxAttribute {
 public:
  Mark(std::string_view key, ObxMarkValue value) : key_(key), value_(std::move(value)) {}

  const ObxMarkValue& Value() const { return value_; }
  std::string_view ClassName() const override { return kMarkClass; }
  std::string_view Key() const override { return key_; }
  bool PassesToSurvivor() const override { return key_ == obx::kNoMergeMark; }

  void Save(ObxWriter& writer) const override {
    writer.Bytes(key_);
    // The index of the alternative tells Load which value follows, so the order of types in
    // ObxMarkValue is part of the stored form. A new type belongs at the end, with a line here and
    // a case in Load.
    writer.Number(value_.index());
    if (const auto* number = std::get_if<int64_t>(&value_)) writer.Number(*number);
    if (const auto* real = std::get_if<double>(&value_)) writer.Real(*real);
    if (const auto* text = std::get_if<std::wstring>(&value_)) writer.Text(*text);
  }

  static ObxAttributePtr Load(ObxReader& reader) {
    // Matches the indices of ObxMarkValue: 0 is int64_t, 1 is double, 2 is std::wstring.
    enum { kNumber, kReal, kText };
    const std::string_view key = reader.Bytes();
    switch (reader.Number()) {
      case kNumber:
        return obx::make_mark(key, static_cast<int64_t>(reader.Number()));
      case kReal:
        return obx::make_mark(key, reader.Real());
      case kText:
        return obx::make_mark(key, reader.Text());
      default:
        return nullptr;
    }
  }

 private:
  std::string key_;
  ObxMarkValue value_;
};

const ObxAttributeClass kRegistered(kMarkClass, Mark::Load);

// The name "Size" becomes the key "Generic:Size", so it cannot meet a mark set under plain "Size".
std::string GenericKey(std::string_view name) { return std::string(kGenericPrefix).append(name); }

void StripKeysStartingWith(const ObxBODY& body, std::string_view prefix) {
  obx::replace_attribs(body, [&](const ObxAttributePtr& attribute) {
    return attribute->Key().starts_with(prefix) ? nullptr : attribute;
  });
}

}  // namespace

namespace obx {

ObxAttributePtr make_mark(std::string_view key, ObxMarkValue value) {
  return std::make_shared<Mark>(key, std::move(value));
}

void set_mark(const ObxENTITY& entity, std::string_view key, ObxMarkValue value) {
  set_attrib(entity, make_mark(key, std::move(value)));
}

bool has_mark(const ObxENTITY& entity, std::string_view key) {
  return find_attrib(entity, key) != nullptr;
}

std::optional<ObxMarkValue> find_mark(const ObxENTITY& entity, std::string_view key) {
  // Asks for a Mark, where has_mark takes an attribute of whatever class; a key can thus be
  // present and still give no value here.
  const auto mark = find_attrib<Mark>(entity, key);
  return mark ? std::optional(mark->Value()) : std::nullopt;
}

std::vector<ObxFACE> find_marked_faces(const ObxENTITY& under, std::string_view key) {
  std::vector<ObxFACE> faces = get_all_faces(under);
  std::erase_if(faces, [&](const ObxFACE& face) { return !has_mark(face, key); });
  return faces;
}

void CreateGenericIntAttribute(const ObxENTITY& entity, std::string_view name, int value) {
  set_mark(entity, GenericKey(name), int64_t{value});
}

std::optional<int> GetGenericIntAttributeValue(const ObxENTITY& entity, std::string_view name) {
  const std::optional<ObxMarkValue> value = find_mark(entity, GenericKey(name));
  // A mark that holds a real or a text counts as missing, not as zero.
  if (!value || !std::holds_alternative<int64_t>(*value)) return std::nullopt;
  // CreateGenericIntAttribute widened an int, so narrowing its value again loses nothing.
  return static_cast<int>(std::get<int64_t>(*value));
}

void stripGenericAttributesOnEntByName(const ObxENTITY& entity, std::string_view name) {
  remove_attrib(entity, GenericKey(name));
}

void stripGenericAttributes(const ObxBODY& body) { StripKeysStartingWith(body, kGenericPrefix); }

void PrependStringToRobustIds(const ObxBODY& body, std::wstring_view prefix) {
  replace_attribs(body, [&](const ObxAttributePtr& attribute) {
    if (attribute->Key() != kRobustIdMark) return attribute;
    const auto* mark = dynamic_cast<const Mark*>(attribute.get());
    const auto* id = mark ? std::get_if<std::wstring>(&mark->Value()) : nullptr;
    // A new mark takes the place of the old one: prefix "A-" turns "12" into "A-12", and a second
    // call would give "A-A-12". An id that is not text is kept as it is.
    return id ? make_mark(kRobustIdMark, std::wstring(prefix) + *id) : attribute;
  });
}

}  // namespace obx

void ObxDecalUtil::StripDecalAttribs(const ObxBODY& body) {
  StripKeysStartingWith(body, kDecalKeyPrefix);
}
