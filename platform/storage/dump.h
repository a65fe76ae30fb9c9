// Describes objects for a developer: a name, attributes and children, printed as a tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/storage/ref.h"

class IDumpObj;

// A name may start with a display hint, "%FN" and a digit, which the printed dump leaves out.
class ZmoDumpAttrs {
 public:
  struct Attribute {
    std::string name;
    std::wstring value;
  };

  void AddAttr(std::string_view name, std::wstring value);
  void AddAttr(std::string_view name, const std::string& value);
  void AddAttr(std::string_view name, double value, int decimals = 6);
  template <typename Integer>
  requires std::is_integral_v<Integer> || std::is_enum_v<Integer>
  void AddAttr(std::string_view name, Integer value) {
    AddAttr(name, std::to_wstring(static_cast<int64_t>(value)));
  }
  // The value is the target's dump name.
  void AddAttr(std::string_view name, const ZmoRefBase& ref);
  void AddAttrBool(std::string_view name, bool value);
  void AddTable(std::string_view name, const std::vector<std::vector<std::wstring>>& rows);

  // "null" for a reference without a target.
  static std::wstring GetName(const ZmoRefBase& ref);

  const std::vector<Attribute>& Attributes() const { return attributes_; }
  // The first value under `name`, with or without its hint; null when there is none.
  const std::wstring* Find(std::string_view name) const;

 private:
  std::vector<Attribute> attributes_;
};

class ZmoDumpChildren {
 public:
  enum Kind { kOwned = 0, kRelated = 1 };

  explicit ZmoDumpChildren(Kind kind = kOwned) : kind_(kind) {}

  // Which children are asked for.
  Kind GetKind() const { return kind_; }
  // Both ignore null.
  void Add(const IDumpObj* child);
  void Add(const ZmoRefBase& child);
  const std::vector<const IDumpObj*>& Children() const { return children_; }

 private:
  Kind kind_;
  std::vector<const IDumpObj*> children_;
};

// An override calls its base first, then adds its own.
class IDumpObj {
 public:
  virtual ~IDumpObj() = default;

  virtual std::wstring Dump_Name() const = 0;
  virtual void Dump_Children(ZmoDumpChildren&) const {}
  virtual void Dump_Attributes(ZmoDumpAttrs&) const {}
  virtual bool Dump_IsTemporary() const { return false; }
};

namespace Zmo {

// The object and its owned children, indented. An object met again is only named.
std::wstring Dump(const IDumpObj& object);

}  // namespace Zmo
