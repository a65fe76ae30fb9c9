// Follows entities through the algorithms of one operation, and builds the value of a result with
// their ids and attributes in place.
#pragma once

#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/kernel/internal/body_value.h"
#include "platform/kernel/tagging.h"

namespace obx::internal {

// Orders the pieces of one entity, whatever order the algorithm found them in.
std::array<double, 3> PlaceOf(const TopoDS_Shape& piece);

// Whose entities keep their ids in a result.
using Owner = uint64_t;
inline constexpr Owner kNoOwner = 0;

// The ids of faces, before and after, that took part in a split or in a merge.
struct FaceEvents {
  std::set<uint32_t> split, merged;
};

class Lineage {
 public:
  using Images = std::function<TopTools_ListOfShape(const TopoDS_Shape&)>;

  // Entities rank in the order in which they are added. Ids are raised by `id_offset`.
  void AddBody(const BodyValue& value, Owner owner, uint32_t id_offset = 0);
  void AddEntity(const BodyValue& value, Owner owner, uint32_t id, const TopoDS_Shape& at);
  void AddMade(const TopoDS_Shape& at, ObxRole role, uint32_t index, const ObxAttributes& source);
  void Attach(const TopoDS_Shape& at, ObxAttributePtr attribute);
  void Forget(const TopoDS_Shape& at);
  void SetTagManager(const ObxTagManager* tags) { tags_ = tags; }

  void Follow(const Images& images_of);
  // Where faces overlap, the common part belongs to the first alone; that is no merge.
  void ResolveOverlaps();

  // The rank that the next entity will get.
  int NextRank() const { return static_cast<int>(sources_.size()); }
  // For each shape of that level at which something has arrived, the first rank there.
  TopTools_DataMapOfShapeInteger Ranks(Level level) const;
  TopTools_MapOfShape MarkedShapes(std::string_view key) const;
  // Whether, on that level, `shape` consists of all that ranks before `rank` and nothing else.
  bool IsMadeOfAllBefore(int rank, Level level, const TopoDS_Shape& shape) const;

  // New entities get ids from `next_id` on.
  ValuePtr Build(const TopoDS_Shape& shape, Owner owner, uint32_t next_id,
                 FaceEvents* events = nullptr) const;

 private:
  class Builder;

  struct Source {
    Owner owner = kNoOwner;
    uint32_t id = 0;
    Level level = kLumps;
    int lump = -1;  // the rank of the lump or wire that held it
    ObxAttributes attributes;
    bool is_attachment = false;
  };

  struct Track {
    TopoDS_Shape at;
    int rank;
    int since;  // the epoch in which it arrived
  };

  int Add(Source source, const TopoDS_Shape& at);
  bool IsLive(const Track& track) const;

  std::vector<Source> sources_;
  std::vector<Track> tracks_;  // by rank, but for those of entities added a second time
  std::map<std::pair<Owner, uint32_t>, int> rank_of_;  // of the first `indexed_` sources
  int indexed_ = 0;
  // Forgetting starts a new epoch: what arrived at the shape in an earlier one is void.
  TopTools_DataMapOfShapeInteger forgotten_;
  int epoch_ = 0;
  const ObxTagManager* tags_ = nullptr;
};

}  // namespace obx::internal
