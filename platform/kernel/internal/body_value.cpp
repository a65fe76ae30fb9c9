/*
 * Gives access to the value behind a handle and places its stored shapes in space. A body's table
 * holds shapes without its placement, which is applied on the way out. PeekValue reads the cell as
 * it is, ValueOf settles pending Booleans first, and Operand also refuses null entities and failed
 * bodies.
 */
#include "platform/kernel/internal/body_value.h"

#include <gp_Quaternion.hxx>

#include "platform/kernel/internal/commit.h"

namespace obx::internal {
namespace {

// Keeps Moved from throwing over a scale; the constructor below builds only rotations and
// translations.
constexpr bool kCheckScale = false;

}  // namespace

Placement::Placement(const ZuGeMatrix3d& m) : matrix_(m) {
  // Through a quaternion, so that rounding leaves no trace of a scale.
  const gp_Mat linear(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1),
                      m(2, 2));
  gp_Trsf move;
  move.SetRotation(gp_Quaternion(linear).Normalized());
  // Must follow SetRotation, which resets the translation to zero.
  move.SetTranslationPart(gp_Vec(m(0, 3), m(1, 3), m(2, 3)));
  location_ = TopLoc_Location(move);
}

TopoDS_Shape Placement::Place(const TopoDS_Shape& shape) const {
  return location_.IsIdentity() ? shape : shape.Moved(location_, kCheckScale);
}

TopoDS_Shape Placement::Unplace(const TopoDS_Shape& shape) const {
  // The inverse cancels the very location that Place added, which gives back the table's own
  // shape.
  return location_.IsIdentity() ? shape : shape.Moved(location_.Inverted(), kCheckScale);
}

Bnd_Box Placement::Place(const Bnd_Box& box) const {
  return location_.IsIdentity() ? box : box.Transformed(location_.Transformation());
}

const ObxAttributes& BodyValue::AttributesOf(uint32_t id) const {
  static const ObxAttributes none;
  if (id == 0) return body_attributes;
  const auto found = part_attributes->find(id);
  return found == part_attributes->end() ? none : found->second;
}

AttributeTable& BodyValue::EditPartAttributes() {
  // Copies of a BodyValue share this table, so it is duplicated before the first change. Ask again
  // for each edit: a reference kept across a later copy would alter both.
  if (part_attributes.use_count() > 1)
    part_attributes = std::make_shared<AttributeTable>(*part_attributes);
  return *part_attributes;
}

Bnd_Box BodyValue::Box() const {
  Bnd_Box whole;
  // Lump boxes are joined before the move; an empty table leaves the box void.
  for (const Bnd_Box& lump : table->LumpBoxes()) whole.Add(lump);
  return placement.Place(whole);
}

ObxBODY Handles::NewBody(const ObxPartition& partition) {
  static uint64_t last_serial = 0;
  ObxENTITY body;
  body.cell_ =
      std::make_shared<BodyCell>(BodyCell{.serial = ++last_serial, .partition = partition});
  body.key_ = {.body = last_serial, .kind = ObxKind::kBody};
  return ObxBODY(body);
}

ObxENTITY Handles::Make(const ObxENTITY& in_body, ObxKind kind, uint32_t id, uint32_t part) {
  ObxENTITY entity = in_body;
  entity.key_ = {in_body.key_.body, id, kind, part};
  return entity;
}

BodyValue* PeekValue(const ObxENTITY& entity) {
  const BodyCell* cell = Handles::Cell(entity);
  return cell ? cell->value.get() : nullptr;
}

BodyValue* ValueOf(const ObxENTITY& entity) {
  BodyValue* value = PeekValue(entity);
  if (value && value->pending) SettlePending(*value);
  return value;
}

ValuePtr Operand(const ObxENTITY& entity) {
  if (entity.IsNULL()) throw Refusal{WyxResult(kNullEntity, kKernelSource)};
  // Settling happens inside ValueOf, so the failure is up to date when read.
  if (const WyxResult& failure = ValueOf(entity)->failure; !failure.Succeeded())
    throw Refusal{failure};
  return Handles::Cell(entity)->value;
}

}  // namespace obx::internal
