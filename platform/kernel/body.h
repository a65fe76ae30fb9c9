// Making, copying, moving and deleting whole bodies.
//
// Like every kernel operation these are atomic: after a failure all operands are as they were.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

class ZuGeMatrix3d;
class ZuGeVector3d;

namespace obx {

ObxBODY make_empty_body(const ObxPartition& partition);

// An independent body with the same attributes and entity ids. It shares the original's geometry.
WyxResult copy_body(const ObxBODY& body, ObxBODY& copy, const ObxPartition& partition);

// Deletes a body. Given a part of a body, deletes the body that holds it. Null does nothing.
void delete_entity(const ObxENTITY& entity);

// A failed operation commits nothing, so there is never anything left to undo.
inline void cleanup_failed_operation() {}

// Moves, mirrors and uniform scales; every handle and every kind of surface is kept.
WyxResult transform_body(const ZuGeMatrix3d& matrix, const ObxBODY& body);
WyxResult translate_body(const ZuGeVector3d& offset, const ObxBODY& body);
// Any invertible affine map. One that distorts turns the faces into splines.
WyxResult transform_body_non_uniform_scale(const ZuGeMatrix3d& matrix, const ObxBODY& body);

// Turns the normals of its faces, and the direction of its wires, around.
WyxResult reverse_body(const ObxBODY& body);

// A sheet starts one-sided: as the tool of a boolean it stands for all that lies behind it. A
// two-sided sheet is only its faces.
WyxResult make_body_2d(const ObxBODY& body);
WyxResult make_body_1d(const ObxBODY& body);
bool is_two_sided(const ObxBODY& body);

// The id of the model node that holds the entity's body; 0 when none does. Copies start with 0.
uint32_t find_node_id(const ObxENTITY& entity);
void set_node_id(const ObxBODY& body, uint32_t node_id);

}  // namespace obx

namespace ObxDerivedPartUtil {
// The explicit transform of a derive, which may stretch. The matrix holds any mirroring.
inline WyxResult TransformBody(const ZuGeMatrix3d& matrix, const ObxBODY& body) {
  return obx::transform_body_non_uniform_scale(matrix, body);
}
}  // namespace ObxDerivedPartUtil

// Deletes its body on leaving the scope, unless it was released or consumed.
class ScopedBody {
 public:
  ScopedBody() = default;
  explicit ScopedBody(ObxBODY body) : body_(std::move(body)) {}
  ScopedBody(ScopedBody&& other) noexcept : body_(other.Release()) {}
  ScopedBody& operator=(ScopedBody&& other) noexcept {
    std::swap(body_, other.body_);
    return *this;
  }
  ~ScopedBody() { obx::delete_entity(body_); }

  ObxBODY& operator*() { return body_; }
  const ObxBODY& operator*() const { return body_; }
  ObxBODY Release() { return std::exchange(body_, {}); }

 private:
  ObxBODY body_;
};
