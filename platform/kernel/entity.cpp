/*
 * Looks a handle's key up in the body's current value, so a handle keeps no liveness flag of its
 * own.
 */
#include "platform/kernel/entity.h"

#include "platform/kernel/internal/body_value.h"
#include "platform/kernel/internal/edge_chains.h"

using namespace obx::internal;

bool ObxENTITY::IsNULL() const {
  if (!PeekValue(*this)) return true;
  if (key_.kind == ObxKind::kBody) return false;

  const ShapeTable& table = *ValueOf(*this)->table;
  // A loop is known by its position, so it reads as live while its face still has that many
  // chains.
  if (key_.kind == ObxKind::kLoop) return key_.part >= ChainsOf(table, key_.id).size();
  if (key_.kind == ObxKind::kCoedge) return !FindLink(table, key_.id, key_.part);
  const ShapeTable::Entry* entry = table.Find(*LevelOf(key_.kind), key_.id);
  return !entry || KindOf(entry->shape) != key_.kind;
}

size_t ObxENTITY::Hash() const {
  constexpr size_t kSpread = 0x9E3779B97F4A7C15;
  return (key_.body * kSpread + key_.id) * kSpread + key_.part;
}
