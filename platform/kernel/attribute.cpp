/*
 * Registers loaders for attribute classes, keeps lists of attributes with one entry for each key,
 * and reads and changes those lists on the entities of a body. A change copies the entity's list,
 * alters the copy and writes it back whole through Edit and Store. The attributes themselves are
 * shared between copies and never altered.
 */
#include "platform/kernel/attribute.h"

#include <algorithm>
#include <unordered_map>

#include "platform/kernel/internal/body_value.h"
#include "platform/kernel/topology.h"

namespace {

auto& Loaders() {
  // Created on first use, so static ObxAttributeClass objects in other source files can register
  // in any order of initialization. The transparent comparison lets Find search by string_view.
  static std::map<std::string, ObxAttributeClass::Loader, std::less<>> loaders;
  return loaders;
}

}  // namespace

// Only the view of the name is kept, and the destructor reads it again, so the text must outlive
// this object. A name already present keeps its first loader.
ObxAttributeClass::ObxAttributeClass(std::string_view name, Loader load) : name_(name) {
  Loaders().emplace(name, load);
}

ObxAttributeClass::~ObxAttributeClass() { Loaders().erase(std::string(name_)); }

ObxAttributeClass::Loader ObxAttributeClass::Find(std::string_view name) {
  const auto found = Loaders().find(name);
  return found == Loaders().end() ? nullptr : found->second;
}

ObxAttributePtr ObxAttributes::Find(std::string_view key) const {
  for (const ObxAttributePtr& attribute : attributes_)
    if (attribute->Key() == key) return attribute;
  return nullptr;
}

void ObxAttributes::Set(ObxAttributePtr attribute) {
  // Callers count on null being ignored: Absorb passes on a null merge result to keep the
  // survivor's attribute, and replace_attribs passes null to drop one.
  if (!attribute) return;
  // A match is replaced in its place, so the order of the list holds; a new key goes to the end.
  const auto same_key = std::ranges::find(attributes_, attribute->Key(), &ObxAttribute::Key);
  (same_key == attributes_.end() ? attributes_.emplace_back() : *same_key) = std::move(attribute);
}

void ObxAttributes::Remove(std::string_view key) {
  const auto found = std::ranges::find(attributes_, key, &ObxAttribute::Key);
  if (found != attributes_.end()) attributes_.erase(found);
}

void ObxAttributes::Absorb(const ObxAttributes& lost) {
  for (const ObxAttributePtr& theirs : lost) {
    // PassesToSurvivor is asked only when the survivor has nothing under the key; otherwise
    // MergedWith decides.
    if (const ObxAttributePtr own = Find(theirs->Key())) {
      Set(own->MergedWith(*theirs));
    } else if (theirs->PassesToSurvivor()) {
      Set(theirs);
    }
  }
}

namespace obx {
namespace {

using namespace internal;

bool CanHoldAttributes(const ObxENTITY& entity) {
  return entity.Kind() != ObxKind::kLoop && entity.Kind() != ObxKind::kCoedge && entity;
}

// Id 0 stands for the body itself. A part whose list has become empty loses its map entry.
void Store(BodyValue& value, uint32_t id, ObxAttributes attributes) {
  if (id == 0) {
    value.body_attributes = std::move(attributes);
  } else if (attributes.empty()) {
    value.EditPartAttributes().erase(id);
  } else {
    value.EditPartAttributes()[id] = std::move(attributes);
  }
}

}  // namespace

ObxAttributes get_attribs(const ObxENTITY& entity) {
  return CanHoldAttributes(entity) ? PeekValue(entity)->AttributesOf(entity.Id()) : ObxAttributes();
}

ObxAttributePtr find_attrib(const ObxENTITY& entity, std::string_view key) {
  return CanHoldAttributes(entity) ? PeekValue(entity)->AttributesOf(entity.Id()).Find(key)
                                   : nullptr;
}

void set_attrib(const ObxENTITY& entity, ObxAttributePtr attribute) {
  if (!attribute || !CanHoldAttributes(entity)) return;
  ObxAttributes attributes = get_attribs(entity);
  attributes.Set(std::move(attribute));
  Store(Edit(get_body(entity)), entity.Id(), std::move(attributes));
}

void remove_attrib(const ObxENTITY& entity, std::string_view key) {
  // Leaves before Edit when there is nothing to remove.
  if (!find_attrib(entity, key)) return;
  ObxAttributes attributes = get_attribs(entity);
  attributes.Remove(key);
  Store(Edit(get_body(entity)), entity.Id(), std::move(attributes));
}

void replace_attribs(const ObxBODY& body,
                     const std::function<ObxAttributePtr(const ObxAttributePtr&)>& replace) {
  const BodyValue* value = ValueOf(body);
  if (!value) return;
  std::unordered_map<const ObxAttribute*, ObxAttributePtr> answers;
  std::vector<std::pair<uint32_t, ObxAttributes>> changes;
  // This pass only gathers changes, because storing them at once would alter the map being walked.
  const auto visit = [&](uint32_t id, const ObxAttributes& before) {
    ObxAttributes after;
    for (const ObxAttributePtr& attribute : before) {
      // The answer is remembered by the attribute's address. One attribute shared by six faces is
      // asked about once, and all six share the replacement.
      const auto [answer, is_new] = answers.try_emplace(attribute.get());
      if (is_new) answer->second = replace(attribute);
      after.Set(answer->second);
    }
    // Compares pointers, not contents: a new object with equal data counts as a change, while
    // returning the same pointer does not.
    if (!std::ranges::equal(before, after)) changes.emplace_back(id, std::move(after));
  };
  visit(0, value->body_attributes);
  for (const auto& [id, attributes] : *value->part_attributes) visit(id, attributes);
  // A body whose attributes all stay the same is never opened for editing.
  if (changes.empty()) return;
  BodyValue& edited = Edit(body);
  for (auto& [id, attributes] : changes) Store(edited, id, std::move(attributes));
}

void strip_attribs(const ObxBODY& body, std::string_view key) {
  replace_attribs(body, [&](const ObxAttributePtr& attribute) {
    // Handing back the same pointer keeps entities without the key out of the changes.
    return attribute->Key() == key ? nullptr : attribute;
  });
}

}  // namespace obx
