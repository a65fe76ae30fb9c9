// A shape, and the ids of the entities in it. Immutable, and shared by the copies of a body.
#pragma once

#include <Bnd_Box.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/kernel/entity.h"

namespace obx::internal {

// Lumps and wires share a level.
enum Level { kLumps, kFaces, kEdges, kVertices };
inline constexpr std::array kLevels{kLumps, kFaces, kEdges, kVertices};

template <typename T>
using PerLevel = std::array<T, kLevels.size()>;

std::optional<Level> LevelOf(ObxKind kind);
std::optional<Level> LevelOf(const TopoDS_Shape& shape);
ObxKind KindOf(const TopoDS_Shape& shape);

TopoDS_Shape CompoundOf(const std::vector<TopoDS_Shape>& shapes);
// The solids, shells and wires of any shape. Loose faces and edges are gathered by connection.
std::vector<TopoDS_Shape> LumpsOf(const TopoDS_Shape& shape);
// What callers see of a compound of lumps, in the order of exploring it.
PerLevel<TopTools_IndexedMapOfShape> VisibleEntities(const TopoDS_Shape& compound);

struct StoredShape;

class ShapeTable {
 public:
  struct Entry {
    uint32_t id;
    TopoDS_Shape shape;
  };

  ShapeTable(TopoDS_Shape compound, PerLevel<std::vector<Entry>> entries, uint32_t next_id);
  static const std::shared_ptr<const ShapeTable>& Empty();

  const TopoDS_Shape& Shape() const { return shape_; }
  uint32_t NextId() const { return next_id_; }
  // The highest among its lumps: 3 for solids, 2 for sheets, 1 for wires, 0 when empty.
  int Dimension() const { return dimension_; }

  // In the order of their ids.
  const std::vector<Entry>& Entries(Level level) const { return entries_[level]; }
  const Entry* Find(Level level, uint32_t id) const;
  // 0 for a shape that is no entity of this table.
  uint32_t IdOf(const TopoDS_Shape& shape) const;

  // Ids: of the faces on an edge, the one that runs along it first; of the edges at a vertex.
  const std::vector<uint32_t>& Parents(Level level, uint32_t id) const;
  // One for each of Entries(kLumps); with room for tolerances.
  const std::vector<Bnd_Box>& LumpBoxes() const;

  // Kept so that the copies of a body stay shared when they are scaled or mirrored alike, and
  // saved.
  mutable double last_scale = 1;
  mutable std::weak_ptr<const ShapeTable> last_scaled;
  mutable std::shared_ptr<const StoredShape> stored;

 private:
  void FindParents() const;

  TopoDS_Shape shape_;
  PerLevel<std::vector<Entry>> entries_;
  uint32_t next_id_;
  int dimension_ = 0;

  // Made when first asked for; all run parallel to `entries_`.
  mutable PerLevel<TopTools_IndexedMapOfShape> positions_;
  mutable std::optional<PerLevel<std::vector<std::vector<uint32_t>>>> parents_;
  mutable std::vector<Bnd_Box> lump_boxes_;
};

}  // namespace obx::internal
