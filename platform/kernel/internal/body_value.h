// What stands behind the handles: a cell for each body, holding its current value.
#pragma once

#include <TopLoc_Location.hxx>
#include <map>
#include <memory>

#include "platform/base/result.h"
#include "platform/geometry/matrix3d.h"
#include "platform/kernel/attribute.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/partition.h"

namespace obx::internal {

// A rigid move. Shapes under different placements are never the same shape, even where the moves
// are equal: that is what keeps coincident copies apart.
class Placement {
 public:
  Placement() = default;
  explicit Placement(const ZuGeMatrix3d& rigid);

  const ZuGeMatrix3d& Matrix() const { return matrix_; }
  TopoDS_Shape Place(const TopoDS_Shape& shape) const;
  TopoDS_Shape Unplace(const TopoDS_Shape& shape) const;
  Bnd_Box Place(const Bnd_Box& box) const;

 private:
  ZuGeMatrix3d matrix_;
  TopLoc_Location location_;
};

using AttributeTable = std::map<uint32_t, ObxAttributes>;
struct PendingBoolean;

// Shared with snapshots, so it is changed only through Edit. Settling alters it in place, as that
// leaves it the same body.
struct BodyValue {
  TopoDS_Shape Shape() const { return placement.Place(table->Shape()); }
  const ObxAttributes& AttributesOf(uint32_t id) const;
  AttributeTable& EditPartAttributes();
  // The box of what is there, pending booleans apart.
  Bnd_Box Box() const;

  std::shared_ptr<const ShapeTable> table = ShapeTable::Empty();
  Placement placement;
  std::shared_ptr<AttributeTable> part_attributes = std::make_shared<AttributeTable>();
  ObxAttributes body_attributes;
  bool two_sided = false;

  std::shared_ptr<PendingBoolean> pending;  // the latest of a chain
  WyxResult failure;                        // of settling
};

using ValuePtr = std::shared_ptr<BodyValue>;

inline ValuePtr CopyOf(const BodyValue& value) { return std::make_shared<BodyValue>(value); }

struct BodyCell {
  uint64_t serial = 0;
  ValuePtr value;  // null while the body does not exist
  ObxPartition partition;
  uint32_t node_id = 0;
  uint64_t noted_in_transaction = 0;
};

struct Handles {
  // A body that does not exist yet.
  static ObxBODY NewBody(const ObxPartition& partition);
  static ObxENTITY Make(const ObxENTITY& in_body, ObxKind kind, uint32_t id, uint32_t part = 0);
  static BodyCell* Cell(const ObxENTITY& entity) { return entity.cell_.get(); }
  static uint32_t Part(const ObxENTITY& entity) { return entity.key_.part; }
};

// The value of the entity's body; null when that is gone. The first leaves booleans pending.
BodyValue* PeekValue(const ObxENTITY& entity);
BodyValue* ValueOf(const ObxENTITY& entity);
// ValueOf for the input of an operation: refuses a null entity and a body that failed to settle.
ValuePtr Operand(const ObxENTITY& entity);

// These two are the only ways to alter a cell: they tell recorders and the open transaction first.
void SetValue(const ObxBODY& body, ValuePtr value);
BodyValue& Edit(const ObxBODY& body);

void SettlePending(BodyValue& value);
// Has the current batch answer for a body that was put back to a state in which it was not settled.
void AdoptIfUnsettled(const ObxBODY& body);

}  // namespace obx::internal
