// Value handles to kernel entities.
//
// An ObxBODY is a mutable identity: operations change the body behind it, and every copy of the
// handle sees the change. The handles of its parts survive those operations for as long as the part
// does. A handle whose entity is gone reads as null and is safe to pass anywhere; it reads as live
// again when a rollback brings the entity back. Handles order by creation, never by address.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace obx::internal {
struct BodyCell;
struct Handles;
}  // namespace obx::internal

enum class ObxKind : uint8_t { kNone, kBody, kLump, kWire, kFace, kEdge, kVertex, kLoop, kCoedge };

class ObxENTITY {
 public:
  ObxENTITY() = default;

  // True for a handle that was never set, and for one whose entity is deleted or consumed.
  bool IsNULL() const;
  bool IsNotNULL() const { return !IsNULL(); }
  explicit operator bool() const { return !IsNULL(); }

  ObxKind Kind() const { return key_.kind; }
  // Unique among the lumps, wires, faces, edges and vertices of one body; the same in its copies
  // and after a reload. 0 for the body itself.
  uint32_t Id() const { return key_.id; }
  size_t Hash() const;

  friend bool operator==(const ObxENTITY& a, const ObxENTITY& b) { return a.key_ == b.key_; }
  friend std::strong_ordering operator<=>(const ObxENTITY& a, const ObxENTITY& b) {
    return a.key_ <=> b.key_;
  }

 private:
  friend struct obx::internal::Handles;

  struct Key {
    uint64_t body = 0;
    uint32_t id = 0;  // of a loop or coedge: the id of its face or wire
    ObxKind kind = ObxKind::kNone;
    uint32_t part = 0;  // of a loop: its position; of a coedge: the id of its edge
    friend auto operator<=>(const Key&, const Key&) = default;
  };

  std::shared_ptr<obx::internal::BodyCell> cell_;
  Key key_;
};

template <ObxKind kKind>
class ObxHandle : public ObxENTITY {
 public:
  ObxHandle() = default;
  // Null when the entity is of another kind.
  explicit ObxHandle(const ObxENTITY& entity)
      : ObxENTITY(entity.Kind() == kKind ? entity : ObxENTITY()) {}
};

using ObxBODY = ObxHandle<ObxKind::kBody>;
using ObxLUMP = ObxHandle<ObxKind::kLump>;  // a connected solid or sheet
using ObxWIRE = ObxHandle<ObxKind::kWire>;  // connected edges that bound no face
using ObxFACE = ObxHandle<ObxKind::kFace>;
using ObxEDGE = ObxHandle<ObxKind::kEdge>;
using ObxVERTEX = ObxHandle<ObxKind::kVertex>;
using ObxLOOP = ObxHandle<ObxKind::kLoop>;
using ObxCOEDGE = ObxHandle<ObxKind::kCoedge>;  // an edge as one loop or wire runs along it

struct ObxCurrencyHash {
  size_t operator()(const ObxENTITY& entity) const { return entity.Hash(); }
};

template <>
struct std::hash<ObxENTITY> : ObxCurrencyHash {};
template <ObxKind kKind>
struct std::hash<ObxHandle<kKind>> : ObxCurrencyHash {};

namespace obx {

inline bool is_BODY(const ObxENTITY& entity) { return entity.Kind() == ObxKind::kBody && entity; }
inline bool is_FACE(const ObxENTITY& entity) { return entity.Kind() == ObxKind::kFace && entity; }
inline bool is_EDGE(const ObxENTITY& entity) { return entity.Kind() == ObxKind::kEdge && entity; }
inline bool is_VERTEX(const ObxENTITY& entity) {
  return entity.Kind() == ObxKind::kVertex && entity;
}

}  // namespace obx
