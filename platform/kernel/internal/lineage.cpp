/*
 * Traces the entities of input bodies through modelling steps and settles which ids and attributes
 * the entities of the result inherit. Each recorded source gets a rank, its index in `sources_`,
 * and a track ties that rank to the shape which now carries it. Follow moves the tracks on to the
 * images of their shapes, and Forget cuts off what came before on a shape. Build then looks the
 * tracked shapes up in the finished shape and hands out ids in order of rank, so sources must be
 * added and followed before it runs.
 */
#include "platform/kernel/internal/lineage.h"

#include <BRepBndLib.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <span>
#include <unordered_set>

namespace obx::internal {
namespace {

// As the largest int it sorts new entities behind all that have a source.
constexpr int kNew = INT_MAX;  // the rank of an entity that comes from nothing

// A lump is known by its faces, a wire by its edges.
TopAbs_ShapeEnum WitnessType(const TopoDS_Shape& lump) {
  return lump.ShapeType() == TopAbs_WIRE ? TopAbs_EDGE : TopAbs_FACE;
}

}  // namespace

// The corners are added but not halved, so the result is twice the centre in steps of 1e-4: a box
// from 1 to 3 in X gives 40000. Rounding lets places that differ by mere numerical noise compare
// equal in most cases. An empty box gives three zeros.
std::array<double, 3> PlaceOf(const TopoDS_Shape& piece) {
  constexpr double kGrain = 1e-4;
  // Without the triangulation, the place does not depend on whether the shape has been meshed.
  constexpr bool kUseMesh = false;
  Bnd_Box box;
  BRepBndLib::Add(piece, box, kUseMesh);
  if (box.IsVoid()) return {};
  const gp_XYZ sum = (box.CornerMin().XYZ() + box.CornerMax().XYZ()) / kGrain;
  return {std::round(sum.X()), std::round(sum.Y()), std::round(sum.Z())};
}

// Serves one Build call, since claiming ids uses up `next_id_` and `claimed_`.
class Lineage::Builder {
 public:
  Builder(const Lineage& lineage, const TopoDS_Shape& shape, Owner owner, uint32_t next_id)
      : lineage_(lineage),
        compound_(CompoundOf(LumpsOf(shape))),
        shapes_(VisibleEntities(compound_)),
        owner_(owner),
        next_id_(next_id) {}

  ValuePtr Build(FaceEvents* events) {
    GatherArrivals();
    PerLevel<std::vector<ShapeTable::Entry>> entries;
    const auto value = std::make_shared<BodyValue>();
    // Edges and vertices that are new are sorted by the ids of the faces and edges around them, so
    // those levels must have their ids first.
    for (const Level level : kLevels) {
      entries[level].reserve(arrivals_[level].size());
      for (const int position : InOrderOfRank(level)) {
        Arrivals& arrived = arrivals_[level][position];
        arrived.id = ClaimId(arrived.ranks);
        // Positions count from 0, but the indexed maps of OCCT count from 1.
        entries[level].push_back({arrived.id, shapes_[level](position + 1)});
        if (ObxAttributes attributes = AttributesFor(level, arrived); !attributes.empty())
          value->part_attributes->emplace(arrived.id, std::move(attributes));
      }
    }
    // The events quote the ids of the result's faces, so this has to wait until the loop has
    // claimed them.
    if (events) Report(*events);
    value->table = std::make_shared<ShapeTable>(compound_, std::move(entries), next_id_);
    return value;
  }

 private:
  struct Arrivals {
    std::vector<int> ranks;  // ascending
    std::vector<int> attachments;
    uint32_t id = 0;
    int FirstRank() const { return ranks.empty() ? kNew : ranks.front(); }
  };

  const Source& SourceOf(int rank) const { return lineage_.sources_[rank]; }

  void GatherArrivals() {
    for (const Level level : kLevels) arrivals_[level].resize(shapes_[level].Extent());
    for (const Track& track : lineage_.tracks_) {
      const Source& source = SourceOf(track.rank);
      const int position = shapes_[source.level].FindIndex(track.at);
      // Index 0 means that the shape did not make it into the result, so its track ends here.
      if (position == 0 || !lineage_.IsLive(track)) continue;
      Arrivals& arrived = arrivals_[source.level][position - 1];
      std::vector<int>& ranks = source.is_attachment ? arrived.attachments : arrived.ranks;
      // Keeps the ranks ascending and free of duplicates. A source split in two whose pieces merge
      // again arrives twice at one face but counts once.
      const auto place = std::ranges::lower_bound(ranks, track.rank);
      if (place == ranks.end() || *place != track.rank) ranks.insert(place, track.rank);
    }
    // Lumps have no tracks of their own. Their ranks are read off their faces or edges, whose
    // arrivals must be complete by now.
    for (int i = 0; i < shapes_[kLumps].Extent(); ++i) GatherLump(i);
  }

  void GatherLump(int position) {
    const TopoDS_Shape& lump = shapes_[kLumps](position + 1);
    std::set<int> ranks;
    for (TopExp_Explorer part(lump, WitnessType(lump)); part.More(); part.Next()) {
      const Level level = *LevelOf(part.Current());
      if (const int found = shapes_[level].FindIndex(part.Current()))
        for (const int rank : arrivals_[level][found - 1].ranks) ranks.insert(SourceOf(rank).lump);
    }
    // -1 marks a source that belongs to no lump.
    ranks.erase(-1);
    arrivals_[kLumps][position].ranks.assign(ranks.begin(), ranks.end());
  }

  // Returns positions sorted by lowest rank, with new entities last. With first ranks 4, kNew, 2,
  // 4 the order is position 2, then 0 and 3 by their place, then 1. The order matters because the
  // first piece of a source gets the first chance at its id.
  std::vector<int> InOrderOfRank(Level level) const {
    const auto rank_at = [&](int position) { return arrivals_[level][position].FirstRank(); };
    std::vector<int> order(arrivals_[level].size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, rank_at);
    for (auto first = order.begin(); first != order.end() && rank_at(*first) != kNew;) {
      const auto last =
          std::find_if(first, order.end(), [&](int i) { return rank_at(i) != rank_at(*first); });
      // Pieces that share a first rank would otherwise stay in the order in which the map happened
      // to find them.
      if (last - first > 1) SortByPlace(level, {first, last});
      first = last;
    }
    const auto made = std::ranges::find_if(order, [&](int i) { return rank_at(i) == kNew; });
    if ((level == kEdges || level == kVertices) && order.end() - made > 1)
      SortMade(level, {made, order.end()});
    return order;
  }

  // An edge or vertex that the operation made where faces meet is found where the algorithm
  // happened to build it, which another run, or the same work done in pieces, may do in another
  // order. So it goes in the order of the ids of what meets there (the faces at an edge, the edges
  // at a vertex), which have theirs already, and among equals in the order of its place.
  void SortMade(Level level, std::span<int> pieces) const {
    using Key = std::pair<std::vector<uint32_t>, std::array<double, 3>>;
    std::vector<std::pair<Key, int>> keyed;
    keyed.reserve(pieces.size());
    const Level above = level == kEdges ? kFaces : kEdges;
    TopTools_IndexedDataMapOfShapeListOfShape around;
    TopExp::MapShapesAndUniqueAncestors(compound_, level == kEdges ? TopAbs_EDGE : TopAbs_VERTEX,
                                        level == kEdges ? TopAbs_FACE : TopAbs_EDGE, around);
    for (const int piece : pieces) {
      const TopoDS_Shape& shape = shapes_[level](piece + 1);
      std::vector<uint32_t> ids;
      if (const TopTools_ListOfShape* bounded = around.Seek(shape))
        for (const TopoDS_Shape& parent : *bounded)
          if (const int found = shapes_[above].FindIndex(parent))
            ids.push_back(arrivals_[above][found - 1].id);
      std::ranges::sort(ids);
      keyed.push_back({{std::move(ids), PlaceOf(shape)}, piece});
    }
    // Equal keys keep their earlier order, so the outcome is still defined when two pieces share
    // both neighbours and place.
    std::ranges::stable_sort(keyed, {}, &std::pair<Key, int>::first);
    for (size_t i = 0; i < pieces.size(); ++i) pieces[i] = keyed[i].second;
  }

  void SortByPlace(Level level, std::span<int> pieces) const {
    std::vector<std::pair<std::array<double, 3>, int>> places;
    for (const int piece : pieces) places.emplace_back(PlaceOf(shapes_[level](piece + 1)), piece);
    std::ranges::sort(places);
    for (size_t i = 0; i < pieces.size(); ++i) pieces[i] = places[i].second;
  }

  // Takes the id of the lowest-ranked source of this owner that no other entity has claimed, else
  // a fresh one. If face 7 is split, its first piece stays 7 and the second gets `next_id_`,
  // unless it also came from another source whose id is still free. With kNoOwner each id is
  // fresh.
  uint32_t ClaimId(const std::vector<int>& ranks) {
    for (const int rank : ranks) {
      const Source& source = SourceOf(rank);
      if (owner_ != kNoOwner && source.owner == owner_ && claimed_.insert(source.id).second)
        return source.id;
    }
    return next_id_++;
  }

  // Picks the source whose attributes lead when several merged. That is the lowest rank, unless a
  // face merge order is set and puts another source before it. `ranks` must not be empty.
  int Survivor(Level level, const std::vector<int>& ranks) const {
    const ObxFaceMergeOrder* order = level == kFaces ? get_face_merge_order() : nullptr;
    int survivor = ranks.front();
    for (const int rank : ranks)
      if (order && rank != survivor &&
          order->ComputesPriorTo(SourceOf(rank).attributes, SourceOf(survivor).attributes))
        survivor = rank;
    return survivor;
  }

  ObxAttributes AttributesFor(Level level, const Arrivals& arrived) {
    ObxAttributes attributes;
    if (!arrived.ranks.empty()) {
      const int survivor = Survivor(level, arrived.ranks);
      attributes = SourceOf(survivor).attributes;
      for (const int rank : arrived.ranks)
        if (rank != survivor) attributes.Absorb(SourceOf(rank).attributes);
    }
    // Attachments go on after the merge, so they take no part in choosing the survivor.
    for (const int rank : arrived.attachments)
      for (const ObxAttributePtr& attribute : SourceOf(rank).attributes) attributes.Set(attribute);
    const ObxTagManager* tags = lineage_.tags_;
    // The counter runs in the order in which faces get their ids, so the numbering follows rank
    // and not the order of the map.
    if (level == kFaces && tags && !tags->IsTagged(attributes))
      tags->TagEntity({ObxKind::kFace, ObxRole::kOther, unnamed_faces_++, {}}, attributes);
    return attributes;
  }

  // A source seen in several faces is a split, and a face with several sources is a merge; one
  // face can be both. If source 0 reaches faces A and B and source 1 reaches only B, then A and B
  // are split from 0, and B is merged from 0 and 1.
  void Report(FaceEvents& events) const {
    std::vector<int> pieces(lineage_.sources_.size());
    for (const Arrivals& face : arrivals_[kFaces])
      for (const int rank : face.ranks) ++pieces[rank];
    for (const Arrivals& face : arrivals_[kFaces]) {
      for (const int rank : face.ranks) {
        if (pieces[rank] > 1) events.split.insert({face.id, SourceOf(rank).id});
        if (face.ranks.size() > 1) events.merged.insert({face.id, SourceOf(rank).id});
      }
    }
  }

  const Lineage& lineage_;
  // Must be declared before `shapes_`, which the constructor fills from it.
  TopoDS_Shape compound_;
  PerLevel<TopTools_IndexedMapOfShape> shapes_;
  PerLevel<std::vector<Arrivals>> arrivals_;
  Owner owner_;
  uint32_t next_id_;
  std::unordered_set<uint32_t> claimed_;
  uint32_t unnamed_faces_ = 0;
};

// The rank has to be read before the push, as it is the index that the source is about to take. A
// lump gets a source but no track.
int Lineage::Add(Source source, const TopoDS_Shape& at) {
  const int rank = NextRank();
  if (source.level != kLumps) tracks_.push_back({at, rank, epoch_});
  sources_.push_back(std::move(source));
  return rank;
}

// Adds the entries of each level in one unbroken run, so the rank of an entry is the first rank of
// its level plus its index: with a first rank of 10, entry 3 has rank 13. The second pass uses
// this to write each lump's rank into its faces or edges. It looks up shapes as the table holds
// them, while the tracks carry the placed ones.
void Lineage::AddBody(const BodyValue& value, Owner owner, uint32_t id_offset) {
  const ShapeTable& table = *value.table;
  PerLevel<int> first_rank;
  for (const Level level : kLevels) {
    first_rank[level] = NextRank();
    for (const auto& [id, shape] : table.Entries(level))
      Add({owner, id + id_offset, level, -1, value.AttributesOf(id)}, value.placement.Place(shape));
  }
  int lump_rank = first_rank[kLumps];
  for (const ShapeTable::Entry& lump : table.Entries(kLumps)) {
    for (TopExp_Explorer part(lump.shape, WitnessType(lump.shape)); part.More(); part.Next()) {
      const Level level = *LevelOf(part.Current());
      if (const ShapeTable::Entry* entry = table.Find(level, table.IdOf(part.Current())))
        sources_[first_rank[level] + (entry - table.Entries(level).data())].lump = lump_rank;
    }
    ++lump_rank;
  }
}

void Lineage::AddEntity(const BodyValue& value, Owner owner, uint32_t id, const TopoDS_Shape& at) {
  const std::optional<Level> level = LevelOf(at);
  if (!level) return;
  // Catches the index up with sources added since the last call. The first source with a given
  // owner and id keeps its entry.
  for (; indexed_ < NextRank(); ++indexed_)
    rank_of_.try_emplace({sources_[indexed_].owner, sources_[indexed_].id}, indexed_);
  const auto known = rank_of_.find({owner, id});
  if (known == rank_of_.end()) {
    Add({owner, id, *level, -1, value.AttributesOf(id)}, at);
  } else {
    // The source is known already, so `at` becomes one more shape that carries it, with no second
    // rank.
    tracks_.push_back({at, known->second, epoch_});
  }
}

void Lineage::AddMade(const TopoDS_Shape& at, ObxRole role, uint32_t index,
                      const ObxAttributes& source) {
  const std::optional<Level> level = LevelOf(at);
  if (!level) return;
  // Must come before Add: earlier tracks on this shape end, while the new one starts in the new
  // epoch and lives.
  Forget(at);
  Source made{.level = *level};
  if (tags_) tags_->TagEntity({KindOf(at), role, index, source}, made.attributes);
  Add(std::move(made), at);
}

void Lineage::Attach(const TopoDS_Shape& at, ObxAttributePtr attribute) {
  const std::optional<Level> level = LevelOf(at);
  if (!level) return;
  Source attachment{.level = *level, .is_attachment = true};
  attachment.attributes.Set(std::move(attribute));
  Add(std::move(attachment), at);
}

// Binding again replaces the older mark, so the latest call counts. A track from epoch 0 dies when
// the mark is 1, and one added afterwards, in epoch 1, stays.
void Lineage::Forget(const TopoDS_Shape& at) { forgotten_.Bind(at, ++epoch_); }

// Attachments outlive Forget.
bool Lineage::IsLive(const Track& track) const {
  const int* forgotten_in = forgotten_.Seek(track.at);
  return !forgotten_in || track.since >= *forgotten_in || sources_[track.rank].is_attachment;
}

// `images_of` answers with an empty list for a shape that is unchanged, with a null shape for one
// that is gone, and with several shapes for one that was split. A list of nothing but null shapes
// therefore ends the track.
void Lineage::Follow(const Images& images_of) {
  std::vector<Track> followed;
  followed.reserve(tracks_.size());
  for (const Track& track : tracks_) {
    if (!IsLive(track)) continue;
    const TopTools_ListOfShape images = images_of(track.at);
    if (images.IsEmpty()) followed.push_back(track);
    for (const TopoDS_Shape& image : images)
      if (!image.IsNull()) followed.push_back({image, track.rank, epoch_});
  }
  tracks_ = std::move(followed);
  // Dead tracks were left out above, so the marks have done their work.
  forgotten_.Clear();
}

// Where several face tracks lie on one shape, only the first in the list stays. Tracks of other
// levels are all kept.
void Lineage::ResolveOverlaps() {
  TopTools_MapOfShape taken;
  std::vector<Track> kept;
  kept.reserve(tracks_.size());
  for (Track& track : tracks_)
    if (sources_[track.rank].level != kFaces || taken.Add(track.at))
      kept.push_back(std::move(track));
  tracks_ = std::move(kept);
}

// If several live tracks share a shape, the first in the list gives the rank, which need not be
// the lowest.
TopTools_DataMapOfShapeInteger Lineage::Ranks(Level level) const {
  TopTools_DataMapOfShapeInteger ranks;
  for (const Track& track : tracks_)
    if (sources_[track.rank].level == level && IsLive(track) && !ranks.IsBound(track.at))
      ranks.Bind(track.at, track.rank);
  return ranks;
}

TopTools_MapOfShape Lineage::MarkedShapes(std::string_view key) const {
  TopTools_MapOfShape marked;
  for (const Track& track : tracks_)
    if (sources_[track.rank].attributes.Find(key) && IsLive(track)) marked.Add(track.at);
  return marked;
}

// Tells whether the tracks of sources ranked below `rank` match the faces, or for other levels the
// edges, of `shape` exactly. One tracked shape that is absent settles it as false.
bool Lineage::IsMadeOfAllBefore(int rank, Level level, const TopoDS_Shape& shape) const {
  TopTools_IndexedMapOfShape present;
  TopExp::MapShapes(shape, level == kFaces ? TopAbs_FACE : TopAbs_EDGE, present);
  TopTools_MapOfShape accounted_for;
  for (const Track& track : tracks_) {
    if (track.rank >= rank || sources_[track.rank].level != level) continue;
    if (!present.Contains(track.at)) return false;
    accounted_for.Add(track.at);
  }
  // What was counted is a subset of what is present, so equal counts mean equal sets.
  return accounted_for.Extent() == present.Extent();
}

ValuePtr Lineage::Build(const TopoDS_Shape& shape, Owner owner, uint32_t next_id,
                        FaceEvents* events) const {
  return Builder(*this, shape, owner, next_id).Build(events);
}

}  // namespace obx::internal
