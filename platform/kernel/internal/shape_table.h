// A shape, and the ids of the entities in it. Immutable, and shared by the copies of a body.
#pragma once

#include <Bnd_Box.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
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
// What callers see of a compound of lumps, in the order of exploring it. About `expected` of
// them, where that is known, saves growing the maps.
PerLevel<TopTools_IndexedMapOfShape> VisibleEntities(const TopoDS_Shape& compound,
                                                     size_t expected = 0);

struct StoredShape;

class ShapeTable {
 public:
  struct Entry {
    uint32_t id;
    TopoDS_Shape shape;
  };

  // What a table holds but its next id, when another thread reads it from a file.
  struct Contents {
    TopoDS_Shape compound;
    PerLevel<std::vector<Entry>> entries;
    bool readable = true;  // else empty
  };

  ShapeTable(TopoDS_Shape compound, PerLevel<std::vector<Entry>> entries, uint32_t next_id);
  ShapeTable(Contents contents, uint32_t next_id);
  // Whatever is asked of this table but its next id waits for `contents`.
  ShapeTable(std::future<Contents> contents, uint32_t next_id);
  static const std::shared_ptr<const ShapeTable>& Empty();

  const TopoDS_Shape& Shape() const { return Ready().shape_; }
  uint32_t NextId() const { return next_id_; }
  // False where the contents could not be read: the table is then empty.
  bool IsReadable() const { return Ready().readable_; }
  // The highest among its lumps: 3 for solids, 2 for sheets, 1 for wires, 0 when empty.
  int Dimension() const { return Ready().dimension_; }

  // In the order of their ids.
  const std::vector<Entry>& Entries(Level level) const { return Ready().entries_[level]; }
  const Entry* Find(Level level, uint32_t id) const;
  // 0 for a shape that is no entity of this table.
  uint32_t IdOf(const TopoDS_Shape& shape) const;

  // Ids: of the faces on an edge, the one that runs along it first; of the edges at a vertex.
  const std::vector<uint32_t>& Parents(Level level, uint32_t id) const;
  // One for each of Entries(kLumps); with room for tolerances.
  const std::vector<Bnd_Box>& LumpBoxes() const;

  // Of the whole shape, and so of every rigid move of it; kValid is 1 where the shape passes the
  // kernel's check. A table never changes, so each is worked out with `measure` by the first to
  // ask, and read by the others; they are stored with the table, as far as they are known then.
  enum Figure { kVolume, kArea, kValid, kFigures };
  using Figures = std::array<std::optional<double>, kFigures>;
  double FigureOf(Figure figure, const std::function<double(const TopoDS_Shape&)>& measure) const;
  Figures KnownFigures() const;
  // Of a table read back: the figures stored with it.
  void Know(const Figures& figures) const;

  // Whether every solid of the shape faces out (see IsOutwardSolid). The kernel's operations make
  // none other, so a table that one made is known to; of a table read from a file, which may be
  // damaged or forged, the first to ask finds out.
  bool SolidsFaceOut() const;
  // For the one operation that may turn solids inside out, on the table that it has just made.
  void ForgetFacing() const { facing_.store(Facing::kUnknown); }

  // Kept so that the copies of a body stay shared when they are scaled or mirrored alike, and
  // saved.
  mutable double last_scale = 1;
  mutable std::weak_ptr<const ShapeTable> last_scaled;
  mutable std::shared_ptr<const StoredShape> stored;

 private:
  const ShapeTable& Ready() const;
  void Adopt(Contents contents);
  void FindParents() const;

  // Filled in by the first Ready() where the contents come from another thread.
  mutable std::future<Contents> pending_;
  mutable std::once_flag adopted_;
  TopoDS_Shape shape_;
  PerLevel<std::vector<Entry>> entries_;
  uint32_t next_id_;
  int dimension_ = 0;
  bool readable_ = true;

  // Made when first asked for; all run parallel to `entries_`.
  mutable PerLevel<TopTools_IndexedMapOfShape> positions_;
  mutable std::optional<PerLevel<std::vector<std::vector<uint32_t>>>> parents_;
  mutable std::vector<Bnd_Box> lump_boxes_;
  // No lock: a measure may end in a jump out of a fault, and two threads that both measure find
  // the same.
  mutable std::array<std::atomic<bool>, kFigures> measured_{};
  mutable std::array<std::atomic<double>, kFigures> figures_{};
  enum class Facing : uint8_t { kUnknown, kOut, kNotOut };
  mutable std::atomic<Facing> facing_{Facing::kUnknown};
};

}  // namespace obx::internal
