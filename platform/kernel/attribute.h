// Data that rides on a body, lump, wire, face, edge or vertex.
//
// Attributes follow their entity through every operation and through save and load: each piece of a
// split entity has them, and so has a copy. They are immutable and shared; to change one, set
// another under the same key. For a plain flag, number or text use marks.h rather than a class of
// your own.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/kernel/entity.h"

class ObxAttribute;
class ObxReader;
class ObxWriter;
class ZuGeMatrix3d;

using ObxAttributePtr = std::shared_ptr<const ObxAttribute>;

class ObxAttribute {
 public:
  virtual ~ObxAttribute() = default;

  // The name under which its ObxAttributeClass is registered.
  virtual std::string_view ClassName() const = 0;
  // An entity has at most one attribute for each key.
  virtual std::string_view Key() const { return ClassName(); }
  virtual void Save(ObxWriter& writer) const = 0;

  // When entities merge, the survivor keeps its own attributes. It takes this one over from the
  // other entity if it has none under the key and this answers true.
  virtual bool PassesToSurvivor() const { return true; }
  // What replaces the survivor's attribute when both had one; null to keep it.
  virtual ObxAttributePtr MergedWith(const ObxAttribute& /*lost*/) const { return nullptr; }
  // What replaces it when its body is transformed; null to keep it.
  virtual ObxAttributePtr Transformed(const ZuGeMatrix3d& /*matrix*/) const { return nullptr; }
};

// A static one of these lets files hold a class of attributes. Attributes of a class that is not
// registered are kept as bytes.
class ObxAttributeClass {
 public:
  using Loader = ObxAttributePtr (*)(ObxReader&);

  ObxAttributeClass(std::string_view name, Loader load);
  ObxAttributeClass(const ObxAttributeClass&) = delete;
  ObxAttributeClass& operator=(const ObxAttributeClass&) = delete;
  ~ObxAttributeClass();

  static Loader Find(std::string_view name);

 private:
  std::string_view name_;
};

// The attributes of one entity.
class ObxAttributes {
 public:
  ObxAttributePtr Find(std::string_view key) const;
  template <typename T>
  std::shared_ptr<const T> Find(std::string_view key) const {
    return std::dynamic_pointer_cast<const T>(Find(key));
  }
  void Set(ObxAttributePtr attribute);
  void Remove(std::string_view key);
  // Takes in the attributes of an entity that merges into this one.
  void Absorb(const ObxAttributes& lost);

  bool empty() const { return attributes_.empty(); }
  size_t size() const { return attributes_.size(); }
  auto begin() const { return attributes_.begin(); }
  auto end() const { return attributes_.end(); }

 private:
  std::vector<ObxAttributePtr> attributes_;
};

namespace obx {

ObxAttributes get_attribs(const ObxENTITY& entity);
ObxAttributePtr find_attrib(const ObxENTITY& entity, std::string_view key);
template <typename T>
std::shared_ptr<const T> find_attrib(const ObxENTITY& entity, std::string_view key) {
  return std::dynamic_pointer_cast<const T>(find_attrib(entity, key));
}

// Both do nothing to a null entity, a loop or a coedge.
void set_attrib(const ObxENTITY& entity, ObxAttributePtr attribute);
void remove_attrib(const ObxENTITY& entity, std::string_view key);

// Replaces each attribute of the body and its parts by what `replace` answers; null removes it.
// An attribute that several entities share is asked about once.
void replace_attribs(const ObxBODY& body,
                     const std::function<ObxAttributePtr(const ObxAttributePtr&)>& replace);
// Removes the attributes with that key from the body and its parts.
void strip_attribs(const ObxBODY& body, std::string_view key);

}  // namespace obx
