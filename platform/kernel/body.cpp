/*
 * Makes, copies, moves, turns and deletes whole bodies by giving a body's handle a new value. Most
 * changes go through Rewrite, which edits a copy and hands it to Commit. A transform that keeps
 * proportions leaves the shape table shared and changes the placement, with a scaled table only
 * where size or handedness changes. One that distorts builds a new table from splines. Attributes
 * are transformed after the shape in both cases.
 */
#include "platform/kernel/body.h"

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools_GTrsfModification.hxx>
#include <BRepTools_Modifier.hxx>
#include <algorithm>
#include <cmath>
#include <gp_GTrsf.hxx>

#include "platform/geometry/tolerance.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/lineage.h"
#include "platform/kernel/topology.h"
#include "platform/storage/transaction.h"

namespace obx {
namespace {

using namespace internal;

// The body is both source and result here, so AddBody and Build are given the same owner.
constexpr Owner kItself = 1;

// Matrices that were typed in or read from a file are not exact.
bool KeepsProportions(const ZuGeMatrix3d& matrix) {
  // transform_body refuses by this test and transform_body_non_uniform_scale chooses its path by
  // it, so a matrix that the first lets through never reaches Distort.
  ZuGeTol tolerance;
  tolerance.setEqualVector(ZuGeTolerance::kAngle);
  return matrix.isConformal(tolerance);
}

// Conformal transforms later divide by the cube root of the determinant, which must therefore be
// finite and not zero.
bool IsUsable(const ZuGeMatrix3d& matrix) {
  for (const auto& row : matrix.entry)
    if (!std::ranges::all_of(row, [](double entry) { return std::isfinite(entry); })) return false;
  return !matrix.isSingular();
}

// The result refers to the modifier, so it must not outlive it.
Lineage::Images ImagesBy(const auto& modifier) {
  return [&modifier](const TopoDS_Shape& shape) {
    TopTools_ListOfShape images;
    images.Append(modifier.ModifiedShape(shape));
    return images;
  };
}

// About the origin, with the same ids. A negative factor mirrors through it.
std::shared_ptr<const ShapeTable> Scaled(const std::shared_ptr<const ShapeTable>& table,
                                         double factor) {
  // Relative, so a factor of 1000 may differ by 1e-9. Factors 2 and -2 never match, which keeps a
  // mirrored table apart from a plain one. The table refers to its last scaled version weakly:
  // once nobody uses that, it is built again.
  constexpr double kRounding = 1e-12;
  if (std::abs(factor - table->last_scale) <= kRounding * std::abs(factor))
    if (auto scaled = table->last_scaled.lock()) return scaled;

  gp_Trsf scaling;
  scaling.SetScale(gp::Origin(), factor);
  const BRepBuilderAPI_Transform transform(table->Shape(), scaling, /*Copy=*/true);
  Lineage lineage;
  lineage.AddBody({.table = table}, kItself);
  lineage.Follow(ImagesBy(transform));
  const auto scaled =
      lineage.Build(transform.ModifiedShape(table->Shape()), kItself, table->NextId())->table;
  table->last_scale = factor;
  table->last_scaled = scaled;
  return scaled;
}

// As a scale of the table, then a rigid move: moved copies go on sharing their geometry.
void TransformConformally(const ZuGeMatrix3d& matrix, BodyValue& value) {
  constexpr double kSameSize = 1e-9;
  // A uniform scale by 2 has determinant 8 and gives 2; with a mirror it is -8 and gives -2.
  double factor = std::cbrt(matrix.det());
  // Rounding must not cost a body its shared table: 1.0000000005 becomes 1. The sign stays, as a
  // pure mirror still needs the table scaled by -1.
  if (std::abs(std::abs(factor) - 1) <= kSameSize) factor = std::copysign(1, factor);
  // The table takes the factor first, so the move has to give it back. Doubling a body placed at x
  // = 10 sends its origin to 20; multiplying by the scale 1/2 on the right leaves that 20 and
  // brings the size back to 1. For a mirror, the factor -1 turns the reflection into a rotation.
  ZuGeMatrix3d move = matrix * value.placement.Matrix();
  if (factor != 1) {
    value.table = Scaled(value.table, factor);
    move = move * ZuGeMatrix3d::scaling(1 / factor);
  }
  value.placement = Placement(move);
}

void Distort(const ZuGeMatrix3d& matrix, BodyValue& value) {
  gp_GTrsf map;
  // gp_GTrsf counts from 1, and its fourth column is the translation: matrix(0, 3) goes to (1, 4).
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      map.SetValue(row + 1, column + 1, matrix(row, column));

  Lineage lineage;
  lineage.AddBody(value, kItself);
  // Stretching a circle or cylinder yields a shape of another kind, while a spline stays a spline.
  // Each Follow takes up the shapes the step before it left, so the two must stay in the order of
  // the steps.
  BRepBuilderAPI_NurbsConvert splines(value.Shape());
  lineage.Follow(ImagesBy(splines));
  const BRepTools_Modifier mapped(splines.Shape(), new BRepTools_GTrsfModification(map));
  lineage.Follow(ImagesBy(mapped));
  const ValuePtr built =
      lineage.Build(mapped.ModifiedShape(splines.Shape()), kItself, value.table->NextId());
  value.table = built->table;
  value.part_attributes = built->part_attributes;
  // The old placement is already in value.Shape(), from which the new table was made; keeping it
  // would apply it twice.
  value.placement = {};
}

void TransformAttributes(const ZuGeMatrix3d& matrix, BodyValue& value) {
  // Collected first and set afterwards, since setting changes the very containers being walked. Id
  // 0 stands for the body itself. An attribute without a transformed image stays as it is.
  std::vector<std::pair<uint32_t, ObxAttributePtr>> moved;
  const auto visit = [&](uint32_t id, const ObxAttributes& attributes) {
    for (const ObxAttributePtr& attribute : attributes)
      if (ObxAttributePtr image = attribute->Transformed(matrix)) moved.emplace_back(id, image);
  };
  visit(0, value.body_attributes);
  for (const auto& [id, attributes] : *value.part_attributes) visit(id, attributes);
  for (const auto& [id, attribute] : moved)
    (id == 0 ? value.body_attributes : value.EditPartAttributes()[id]).Set(attribute);
}

// The copy becomes the body's value only at Replace, so a rewrite that throws halfway has not
// touched the body.
WyxResult Rewrite(const ObxBODY& body, const std::function<void(BodyValue&)>& rewrite) {
  return Commit([&](Change& change) {
    const ValuePtr value = CopyOf(*Operand(body));
    rewrite(*value);
    change.Replace(body, value);
    return WyxResult();
  });
}

}  // namespace

ObxBODY make_empty_body(const ObxPartition& partition) {
  const ObxBODY body = Handles::NewBody(partition);
  SetValue(body, std::make_shared<BodyValue>());
  return body;
}

WyxResult copy_body(const ObxBODY& body, ObxBODY& copy, const ObxPartition& partition) {
  return Commit([&](Change& change) {
    const ValuePtr value = CopyOf(*Operand(body));
    // The same position, but a Placement made anew, as split_body does to keep its pieces apart.
    // The table stays shared.
    value->placement = Placement(value->placement.Matrix());
    change.Create(partition, value, copy);
    return WyxResult();
  });
}

// A null value is what marks a body as gone. Going through SetValue lets recorders and undo bring
// it back.
void delete_entity(const ObxENTITY& entity) {
  if (entity) SetValue(get_body(entity), nullptr);
}

WyxResult transform_body(const ZuGeMatrix3d& matrix, const ObxBODY& body) {
  if (!KeepsProportions(matrix)) return WyxResult(kBadTransform, kKernelSource);
  return transform_body_non_uniform_scale(matrix, body);
}

WyxResult translate_body(const ZuGeVector3d& offset, const ObxBODY& body) {
  return transform_body(ZuGeMatrix3d::translation(offset), body);
}

WyxResult transform_body_non_uniform_scale(const ZuGeMatrix3d& matrix, const ObxBODY& body) {
  if (!IsUsable(matrix)) return WyxResult(kBadTransform, kKernelSource);
  return Rewrite(body, [&](BodyValue& value) {
    if (value.table->Dimension() > 0)
      (KeepsProportions(matrix) ? TransformConformally : Distort)(matrix, value);
    TransformAttributes(matrix, value);
  });
}

// A solid so turned faces in: a boolean has to find that out before it takes it as an operand.
WyxResult reverse_body(const ObxBODY& body) {
  const WyxResult result = Commit([&](Change& change) {
    change.Replace(body, change.Use(body).Reversed());
    return WyxResult();
  });
  // The new table exists only once Commit is through. After a failure the body still has its old
  // one, whose facing holds.
  if (const BodyValue* value = result.Succeeded() ? PeekValue(body) : nullptr)
    value->table->ForgetFacing();
  return result;
}

WyxResult make_body_2d(const ObxBODY& body) {
  // For a solid or a wire this sets false.
  return Rewrite(body, [](BodyValue& value) { value.two_sided = value.table->Dimension() == 2; });
}

WyxResult make_body_1d(const ObxBODY& body) {
  return Rewrite(body, [](BodyValue& value) { value.two_sided = false; });
}

bool is_two_sided(const ObxBODY& body) { return body && PeekValue(body)->two_sided; }

uint32_t find_node_id(const ObxENTITY& entity) {
  return entity ? Handles::Cell(entity)->node_id : 0;
}

void set_node_id(const ObxBODY& body, uint32_t node_id) {
  BodyCell* cell = Handles::Cell(body);
  // An unchanged id leaves no undo step. The id lives in the cell and not in the value, so
  // snapshots do not bring it back.
  if (!cell || cell->node_id == node_id) return;
  Zmo::RecordUndo([body, before = cell->node_id] { Handles::Cell(body)->node_id = before; });
  cell->node_id = node_id;
}

}  // namespace obx
