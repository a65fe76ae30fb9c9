// The one list of a class level's stored fields, which drives saving, loading and cloning.
//
//   void QoxThing::Fields(ZmoFields& f) {
//     f(name_);
//     f(ids_, Since{2}, NotCloned{});        // older files leave the member as constructed
//     f.As<uint16_t>(folder_type_);          // stored in another width
//     f.Dropped<WyxGUID>(Until{3});          // in the files of revisions 0 to 3, no longer used
//     f(children_, Owned{});
//     if (f.Revision() < kRevisionWithSets) {  // any other old layout: plain code
//       bool inverted = !flag_;
//       f(inverted);
//       if (f.IsReading()) flag_ = !inverted;
//     }
//   }
//
// A level lists only the revisions that ZmoClassInfo::reads_older names; a file of any other is
// refused before the list runs, and the list must read each record to its last byte. Tests lay old
// records down value by value (ZmoSaveOptions::LayRecord), never through this list.
//
// A field can be:
//  - a bool, number or enum (in its own width: use int32_t, not long), string, wstring or WyxGUID;
//  - a ZmoRef<T>, T being complete here: a file whose target is not a T is refused;
//  - a vector, array, map, set, pair, optional, variant or WyxSequentialSet of fields;
//  - a shared_ptr<const T> of a field: written once for each file, and shared by a clone;
//  - a value with a public `void Fields(ZmoFields&)`, and `static constexpr uint16_t kRevision`
//    once it has had more than one; or a ZMO_CLASS held by value;
//  - anything with a free `void ZmoFieldsOf(ZmoFields&, T&)`, as in geometry_fields.h.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/sequential_set.h"
#include "platform/storage/geometry_fields.h"
#include "platform/storage/object.h"
#include "platform/storage/stream.h"

// The first and the last revision that store a field.
struct Since {
  uint16_t revision;
};
struct Until {
  uint16_t revision;
};
// A clone keeps the value that it was constructed with.
struct NotCloned {};
// A cloned reference leads to its target's clone or mapping, and failing that to the same target.
// With Owned the target is cloned along; with IfCloned the reference is null instead.
struct Owned {};
struct IfCloned {};

class ZmoFields {
 public:
  explicit ZmoFields(ZmoStream& stream, uint16_t revision = 0)
      : stream_(stream), revision_(revision) {}

  // The revision of the layout in hand.
  uint16_t Revision() const { return revision_; }
  // A clone runs the list twice: writing on the source, then reading on the copy.
  bool IsReading() const { return stream_.IsReading(); }
  bool IsWriting() const { return !IsReading(); }
  bool IsCloning() const { return stream_.IsCloning(); }
  bool IsLoading() const { return IsReading() && !IsCloning(); }
  bool IsSaving() const { return IsWriting() && !IsCloning(); }

  ZmoStream& Stream() const { return stream_; }
  // Refuses the file, as for a value out of range.
  void Fail(std::wstring reason) const { stream_.Fail(std::move(reason)); }
  bool Failed() const { return stream_.Failed(); }

  template <typename T>
  void operator()(T& field) {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      Number(&field, sizeof field, std::is_same_v<T, bool>);
    } else if constexpr (requires { ZmoFieldsOf(*this, field); }) {
      ZmoFieldsOf(*this, field);
    } else {
      Value(field);
    }
  }

  template <typename T, typename... Options>
  void operator()(T& field, Options... options) {
    if (!(Admits(options) && ...)) return;
    const ZmoCloneRule outer = stream_.clone_rule_;
    (Apply(options), ...);
    (*this)(field);
    stream_.clone_rule_ = outer;
  }

  template <typename Stored, typename T, typename... Options>
  void As(T& field, Options... options) {
    if (!(Admits(options) && ...)) return;
    auto stored = static_cast<Stored>(field);
    (*this)(stored);
    if (IsReading()) field = static_cast<T>(stored);
  }

  template <typename T, typename... Options>
  void Dropped(Options... options) {
    T unused{};
    (*this)(unused, NotCloned{}, options...);
  }

  // For a container stored by hand: writes `size`, or reads a count that the bytes left can hold.
  uint32_t Count(size_t size);

 private:
  // Bounds the depth of values within values, which a damaged file could make endless.
  class Nesting {
   public:
    explicit Nesting(ZmoStream& stream);
    ~Nesting();

   private:
    ZmoStream& stream_;
  };

  bool Admits(Since since) const { return revision_ >= since.revision; }
  bool Admits(Until until) const { return revision_ <= until.revision; }
  bool Admits(NotCloned) const { return !IsCloning(); }
  bool Admits(Owned) const { return true; }
  bool Admits(IfCloned) const { return true; }
  void Apply(Since) {}
  void Apply(Until) {}
  void Apply(NotCloned) {}
  void Apply(Owned) { stream_.clone_rule_ = ZmoCloneRule::kCloneTarget; }
  void Apply(IfCloned) { stream_.clone_rule_ = ZmoCloneRule::kDropTarget; }

  void Number(void* value, size_t size, bool is_bool);
  void Reference(ZmoRefBase& ref, const ZmoMetaType* expected);
  void EmbeddedObject(ZmoIDed& object);
  uint16_t EmbeddedRevision(uint16_t current);
  uint32_t ContainerHead(ZmoTypeCode code, size_t size);
  // Streams a shared value's number. Answers it when the value itself has to follow, else 0.
  uint32_t SharedHead(std::shared_ptr<const void>& value, const std::type_info& type);
  void KeepShared(uint32_t number, std::shared_ptr<const void> value, const std::type_info& type);

  void Value(std::string& bytes);
  void Value(std::wstring& text);
  void Value(WyxGUID& guid);
  void Value(ZmoRefBase& ref);
  void Value(std::monostate&);
  void Value(std::vector<bool>& flags);

  template <typename T>
  void Value(ZmoRef<T>& ref) {
    Reference(ref, T::StaticMeta());  // an error here: include the header of T
  }

  template <typename T>
  void Value(T& value) {
    const Nesting nesting(stream_);
    if constexpr (std::is_base_of_v<ZmoIDed, T>) {
      EmbeddedObject(value);
    } else {
      uint16_t current = 0;
      if constexpr (requires { T::kRevision; }) current = T::kRevision;
      ZmoFields inner(stream_, EmbeddedRevision(current));
      if (!Failed()) value.Fields(inner);  // an error here: the type cannot be stored
    }
  }

  template <typename T>
  void Value(std::vector<T>& elements) {
    const uint32_t count = ContainerHead(ZmoTypeCode::kVector, elements.size());
    const bool reading = IsReading();
    if (reading) elements.clear();
    for (uint32_t i = 0; i < count && !Failed(); ++i)
      (*this)(reading ? elements.emplace_back() : elements[i]);
  }

  template <typename T, typename Hash>
  void Value(WyxSequentialSet<T, Hash>& set) {
    std::vector<T> elements;
    for (const T& element : set)
      if (Keeps(element)) elements.push_back(element);
    Value(elements);
    if (IsWriting()) return;
    set.clear();
    set.AddAll(elements);
  }

  template <typename T, size_t kSize>
  void Value(std::array<T, kSize>& elements) {
    for (T& element : elements) (*this)(element);
  }

  template <typename T, size_t kSize>
  void Value(T (&elements)[kSize]) {
    for (T& element : elements) (*this)(element);
  }

  // An entry whose key is a dead reference is left out. A repeated key keeps its first value.
  template <typename Key, typename T, typename Less>
  void Value(std::map<Key, T, Less>& map) {
    size_t kept = 0;
    for (const auto& entry : map) kept += Keeps(entry.first);
    const uint32_t count = ContainerHead(ZmoTypeCode::kMap, kept);
    if (IsWriting()) {
      for (auto& entry : map) {
        if (!Keeps(entry.first)) continue;
        (*this)(const_cast<Key&>(entry.first));
        (*this)(entry.second);
      }
      return;
    }
    map.clear();
    for (uint32_t i = 0; i < count && !Failed(); ++i) {
      Key key{};
      T value{};
      (*this)(key);
      (*this)(value);
      map.emplace(std::move(key), std::move(value));
    }
  }

  template <typename Key, typename Less>
  void Value(std::set<Key, Less>& set) {
    size_t kept = 0;
    for (const Key& key : set) kept += Keeps(key);
    const uint32_t count = ContainerHead(ZmoTypeCode::kSet, kept);
    if (IsWriting()) {
      for (const Key& key : set)
        if (Keeps(key)) (*this)(const_cast<Key&>(key));
      return;
    }
    set.clear();
    for (uint32_t i = 0; i < count && !Failed(); ++i) {
      Key key{};
      (*this)(key);
      set.insert(std::move(key));
    }
  }

  template <typename First, typename Second>
  void Value(std::pair<First, Second>& pair) {
    (*this)(pair.first);
    (*this)(pair.second);
  }

  template <typename T>
  void Value(std::optional<T>& optional) {
    bool present = optional.has_value();
    (*this)(present);
    if (IsReading()) optional.reset();
    if (present) (*this)(optional ? *optional : optional.emplace());
  }

  template <typename... Alternatives>
  void Value(std::variant<Alternatives...>& variant) {
    auto index = static_cast<uint8_t>(variant.index());
    (*this)(index);
    if (index >= sizeof...(Alternatives)) return Fail(L"A stored value is of an unknown kind.");
    [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
      ((index == kIndex
            ? (*this)(IsReading() ? variant.template emplace<kIndex>() : std::get<kIndex>(variant))
            : void()),
       ...);
    }
    (std::index_sequence_for<Alternatives...>());
  }

  template <typename T>
  void Value(std::shared_ptr<const T>& pointer) {
    const Nesting nesting(stream_);
    std::shared_ptr<const void> shared = pointer;
    if (const uint32_t number = SharedHead(shared, typeid(T))) {
      if (IsWriting()) return (*this)(const_cast<T&>(*pointer));
      auto value = std::make_shared<T>();
      (*this)(*value);
      KeepShared(number, shared = value, typeid(T));
    }
    if (IsReading()) pointer = std::static_pointer_cast<const T>(shared);
  }

  template <typename Key>
  bool Keeps([[maybe_unused]] const Key& key) const {
    if constexpr (std::is_base_of_v<ZmoRefBase, Key>) return stream_.Keeps(key);
    return true;
  }

  ZmoStream& stream_;
  uint16_t revision_;
};

// One value of any kind that a field can be, straight to and from a stream.
template <typename T>
void ZmoSaveData(ZmoStream& stream, const T& value) {
  ZmoFields fields(stream);
  fields(const_cast<T&>(value));
}

template <typename T>
void ZmoLoadData(ZmoStream& stream, T& value) {
  ZmoFields fields(stream);
  fields(value);
}
