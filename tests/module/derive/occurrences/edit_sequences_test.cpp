// Long runs of edits to an assembly of blocks and to its derive. After each, the volume of the
// result must be what counting the cells between the blocks' faces gives.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "tests/support/test_assembly.h"

namespace {

using enum DerivedState;
using solids::Ok;

// Holds is strict, so a point on a face is outside. VolumeOf asks only about middles of cells,
// which never lie on a face.
struct Block {
  bool Holds(const ZuGePoint3d& p) const {
    return low.x < p.x && p.x < high.x && low.y < p.y && p.y < high.y && low.z < p.z &&
           p.z < high.z;
  }
  ZuGePoint3d low, high;
  DerivedState state;
};

// The order of the blocks does not matter: one cut around the point removes it whatever else is
// there. A bounding box counts like a join, because a block is its own bounding box. An excluded
// block has no effect.
bool IsMaterial(const std::vector<Block>& blocks, const ZuGePoint3d& point) {
  std::set<DerivedState> around;
  for (const Block& block : blocks)
    if (block.Holds(point)) around.insert(block.state);
  // Asks all blocks, not just those around the point. A single intersecting block anywhere removes
  // everything outside the intersecting blocks, while lying in any one of them is enough to stay.
  const bool intersects = std::ranges::count(blocks, kIntersect, &Block::state) != 0;
  return (around.contains(kJoin) || around.contains(kBoundingBox)) && !around.contains(kCut) &&
         (!intersects || around.contains(kIntersect));
}

// Cuts space at every face coordinate, so that each cell is wholly inside or outside each block
// and its middle decides for all of it. Blocks from 0 to 3 and from 2 to 5 give the faces 0, 2, 3,
// 5 and so the middles 1, 2.5, 4 with widths 2, 1, 2. The set merges equal coordinates, so no cell
// has zero width. Without blocks there are no slices and the volume is 0.
double VolumeOf(const std::vector<Block>& blocks) {
  const auto slices = [&](double ZuGePoint3d::*axis) {
    std::set<double> faces;
    for (const Block& block : blocks) faces.insert({block.low.*axis, block.high.*axis});
    std::vector<std::pair<double, double>> middles_and_widths;
    for (auto face = faces.begin(); face != faces.end() && std::next(face) != faces.end(); ++face)
      middles_and_widths.emplace_back((*face + *std::next(face)) / 2, *std::next(face) - *face);
    return middles_and_widths;
  };
  double volume = 0;
  for (const auto& [x, width] : slices(&ZuGePoint3d::x))
    for (const auto& [y, depth] : slices(&ZuGePoint3d::y))
      for (const auto& [z, height] : slices(&ZuGePoint3d::z))
        if (IsMaterial(blocks, {x, y, z})) volume += width * depth * height;
  return volume;
}

// Keeps a plain model of the blocks in shapes_, occurrences_ and scale_ beside the real documents.
// An edit that should change the volume must change both, or the comparison fails for the wrong
// reason.
class EditSequence : public testing::TestWithParam<int> {
 protected:
  struct Shape {
    std::string name;
    ZmoRef<QoxBody> body;
    ZuGeVector3d size;
  };
  // The path starts at source_, so it has one id for a direct occurrence and more for one inside
  // inner_. The offset serves for both kinds, since inner_ itself is placed without a position.
  // The shape is an index into shapes_.
  struct Occurrence {
    QoxPassiveOccPath path;
    size_t shape;
    ZuGeVector3d offset;
    DerivedState state = kJoin;
    bool is_feature_suppressed = false;
  };

  // Shapes and inner_path_ must exist before Place, which picks from the one and extends the
  // other. The four blocks stay kJoin in the model without the derive being told.
  EditSequence() {
    for (const char* name : {"A", "B"}) {
      const ZuGeVector3d size = Vector(3, 6);
      shapes_.push_back({name, source_.NewPart(name).Box({}, ZuGePoint3d() + size), size});
    }
    inner_path_ = source_.Place(inner_.Assembly());
    for (int i = 0; i < 4; ++i) Place();
    EXPECT_TRUE(Ok(inner_.Recompute()));
    derive_.emplace(target_, source_.Assembly(), [](auto& root) { root.SetMSB(false); });
  }

  // The count must not be zero.
  size_t Pick(size_t count) { return random_() % count; }
  double Between(double low, double high) { return low + (high - low) * random_() / random_.max(); }
  // Braces evaluate from left to right, so a seed gives the same three numbers in the same order.
  ZuGeVector3d Vector(double low, double high) {
    return {Between(low, high), Between(low, high), Between(low, high)};
  }
  TestAssembly& Holder(const Occurrence& occurrence) {
    return occurrence.path.size() == 1 ? source_ : inner_;
  }
  ZmoRef<QoxComponentInstance> InstanceOf(const Occurrence& occurrence) {
    return Holder(occurrence).Instance({occurrence.path.LastId()});
  }
  // Answers an empty reference when no feature has this path, and callers then leave the model
  // alone too.
  ZmoRef<QoxDerivedOccFeature> FeatureOf(const Occurrence& occurrence) const {
    for (const auto& each :
         ZmoCast<QoxDerivedAssembly>(derive_->Collector())->GetOccurrenceFeatures()) {
      const auto feature = ZmoCast<QoxDerivedOccFeature>(each);
      if (feature->GetOcc() && feature->GetOcc()->GetPassivePath() == occurrence.path)
        return feature;
    }
    return {};
  }

  // Leaves the derive alone, so the constructor can use it before derive_ exists.
  void Place() {
    Occurrence added{{}, Pick(shapes_.size()), Vector(0, 4)};
    const auto part = source_.Part(shapes_[added.shape].name).Part();
    const auto position = ZuGeMatrix3d::translation(added.offset);
    added.path =
        Pick(2) ? source_.Place(part, position) : inner_path_ + inner_.Place(part, position);
    occurrences_.push_back(added);
  }
  // Goes from the inside out: each document is recomputed after the one it takes its input from.
  void Update() {
    EXPECT_TRUE(Ok(inner_.Recompute()));
    EXPECT_TRUE(Ok(source_.Recompute()));
    EXPECT_TRUE(Ok(target_.Recompute()));
  }
  void Choose(Occurrence& occurrence) {
    // kJoin stands twice, so it comes up in two of six draws.
    constexpr DerivedState kStates[] = {kJoin, kJoin, kCut, kIntersect, kBoundingBox, kExcluded};
    occurrence.state = kStates[Pick(std::size(kStates))];
    // An excluded block adds nothing either way, but a flag left set would keep it out of the
    // expected volume after a later choice of another state.
    if (occurrence.state == kExcluded) occurrence.is_feature_suppressed = false;
    derive_->Edit(
        [&](auto& root) { root.FindBodyNode(occurrence.path)->SetState(occurrence.state); });
  }

  // Answers what it did.
  std::string EditAtRandom() {
    // The index is kept for erasing. The reference below is no longer good once Place or erase has
    // changed the vector.
    const size_t index = Pick(occurrences_.size());
    Occurrence& occurrence = occurrences_[index];
    // Cases 0 to 9 have one chance each, and 10 and 11 both fall to the default, so choosing a
    // state is twice as likely as any other edit.
    switch (Pick(12)) {
      case 0:
        occurrence.offset = Vector(0, 6);
        InstanceOf(occurrence)->SetPosition(ZuGeMatrix3d::translation(occurrence.offset));
        return "move";
      // The size belongs to the shape, so all occurrences of it change together.
      case 1: {
        Shape& shape = shapes_[occurrence.shape];
        shape.size = Vector(3, 6);
        source_.Part(shape.name).Reimport(shape.body, solids::Box({}, ZuGePoint3d() + shape.size));
        return "resize";
      }
      case 2:
        Place();
        // The derive has to take in the new occurrence before Choose can look up its node.
        Update();
        Choose(occurrences_.back());
        return "place";
      case 3:
        // At least two blocks remain, so Pick never gets an empty list.
        if (occurrences_.size() < 3) return "keep";
        Holder(occurrence).Assembly()->Remove(InstanceOf(occurrence));
        occurrences_.erase(occurrences_.begin() + index);
        return "remove";
      // Saves everything before closing anything. The model is unchanged, so the volume must
      // survive the round trip.
      case 4:
        inner_.Save();
        source_.Save();
        target_.Save();
        target_.Close();
        inner_.Close();
        source_.Close();
        for (const Shape& shape : shapes_) source_.Part(shape.name).Document();
        return "reload";
      case 5:
        derive_->Edit([](auto& root) { root.SetRMM(!root.IsRMM()); });
        return "memory";
      case 6:
        if (const auto feature = FeatureOf(occurrence)) {
          occurrence.is_feature_suppressed = !occurrence.is_feature_suppressed;
          occurrence.is_feature_suppressed ? feature->SetDirectlySuppressed()
                                           : feature->SetUnsuppressed();
        }
        return "suppress";
      case 7:
        if (const auto feature = FeatureOf(occurrence)) feature->MarkEdited();
        return "replay";
      // Only the path changes in the model. Shape, offset and state stay, so the derive must carry
      // the state over to the new path.
      case 8:
        if (&Holder(occurrence) == &inner_) return "stay";
        occurrence.path =
            inner_path_ +
            QoxPassiveOccPath{source_.Assembly()
                                  ->Demote(InstanceOf(occurrence), source_.Instance(inner_path_))
                                  ->GetNodeId()};
        return "demote";
      // The mirror is not recorded because it leaves the volume as it is. The scale is 1 or 2, and
      // 2 makes the expected volume eight times as large.
      case 9:
        scale_ = 1 + Pick(2);
        derive_->Edit([&](auto& root) {
          root.SetScaleExpression(std::to_wstring(scale_));
          root.SetMirrorPlane(Pick(2) ? DerivedMirrorPlane::kYZ : DerivedMirrorPlane::kNone);
        });
        return "transform";
      default:
        Choose(occurrence);
        return "choose" + std::to_string(int(occurrence.state));
    }
  }

  // A suppressed feature's block is left out altogether, so a suppressed intersect no longer
  // limits the others.
  double ExpectedVolume() const {
    std::vector<Block> blocks;
    for (const Occurrence& each : occurrences_) {
      const ZuGePoint3d low = ZuGePoint3d() + each.offset;
      if (!each.is_feature_suppressed)
        blocks.push_back({low, low + shapes_[each.shape].size, each.state});
    }
    return VolumeOf(blocks) * scale_ * scale_ * scale_;
  }
  // Gives 0 when no body is left, which is right when the cuts or intersects leave nothing.
  double Volume() const {
    double volume = 0;
    for (const ObxBODY& body : target_.Part()->GetSolidModelerBodies())
      volume += solids::Volume(body);
    return volume;
  }

  // Seeded by the test's parameter alone, so a failing sequence can be run again.
  std::mt19937 random_{static_cast<uint32_t>(GetParam())};
  TestAssembly source_;
  TestAssembly inner_{"Inner.qzj", source_.Folder()};
  TestPart target_{"Target.qzk", source_.Folder()};
  QoxPassiveOccPath inner_path_;
  std::vector<Shape> shapes_;
  std::vector<Occurrence> occurrences_;
  // Optional because it can be built only once the assemblies have been filled.
  std::optional<TestAssemblyDerive> derive_;
  int scale_ = 1;
};

TEST_P(EditSequence, EndsEachTimeInTheVolumeOfItsBlocks) {
  std::string history;
  for (int edits = 0; edits < 25; ++edits) {
    history += " " + EditAtRandom();
    target_.Document();
    Update();
    ASSERT_NEAR(Volume(), ExpectedVolume(), 1e-5) << history;
    ASSERT_LE(target_.Part()->GetSolidBodies().size(), 1u) << history;
    // Update reports its failures without stopping the test. Leaving here makes the printed
    // history end with the edit that caused them.
    ASSERT_FALSE(HasFailure()) << history;
  }
}

// The range excludes its end, so the seeds are 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Seeds, EditSequence, testing::Range(0, 3));

}  // namespace
