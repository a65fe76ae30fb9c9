// Whatever edits a history has been through, it gives what computing it afresh gives.
#include <random>

#include "platform/model/browser/browser_util.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/features/feature_util.h"
#include "platform/storage/transaction.h"
#include "tests/module/features/body_edits/edits.h"

namespace {

using namespace edits;

// A part with a seeded stream of edits, so that a failing seed can be run again. The constructor
// imports four boxes and tries to add five features; after that Edit changes the part, and Outcome
// condenses it to a string for comparison.
class RandomHistory {
 public:
  explicit RandomHistory(unsigned seed) : random_(seed) {
    for (int i = 0; i < 4; ++i) imported_.push_back(part_.Import(AnyBox()));
    for (int i = 0; i < 5; ++i) AddFeature();
  }

  void Edit() {
    const auto feature = AnyOf(part_.Part()->GetAllFeatures());
    // Of the eight draws two toggle suppression, which makes that twice as likely as the other
    // edits; the draw 7 falls to the preview in the default case.
    switch (Below(8)) {
      case 0:
        AddFeature();
        break;
      case 1:
      case 2:
        feature->IsDirectlySuppressed() ? feature->SetUnsuppressed()
                                        : feature->SetDirectlySuppressed();
        break;
      case 3:
        part_.Reimport(AnyOf(imported_), AnyBox());
        break;
      case 4:
        part_.Part()->GetStopNode()->MoveBefore(Below(2) ? feature : nullptr);
        break;
      case 5:
        QoxBrowserUtil::DoReorderSurgery(feature, AnyOf(part_.Part()->GetAllFeatures()),
                                         QoxBrowserUtil::kAfter);
        break;
      case 6:
        // A feature that still outputs bodies stays, so this edit may do nothing.
        if (feature->GetOutputBodies().empty()) QoxFeatureUtil::DeleteNodes({feature});
        break;
      default:
        (void)QoxComputeEngine::Preview(feature, nullptr);
    }
    (void)part_.Recompute();
  }

  void ComputeAfresh() {
    part_.SaveAndReload();
    (void)part_.RecomputeAll();
  }

  // The bodies, and the health of the features that are in effect.
  std::string Outcome() const {
    std::string outcome;
    for (const auto& body : part_.Part()->GetBodies()) {
      const ObxBODY geometry = body->GetModelerBody();
      // std::to_string prints six decimals, which hides rounding noise between two computations. A
      // cube of side 3 reads "27.000000 in 6 faces" after its node id, and that id has to survive
      // a reload for the strings to match.
      outcome += std::to_string(body->GetNodeId()) + ": " +
                 std::to_string(solids::Volume(geometry)) + " in " +
                 std::to_string(obx::get_all_faces(geometry).size()) + " faces; ";
    }
    for (const auto& feature : part_.Part()->GetAllFeatures())
      if (!part_.Part()->GetStopNode()->IsBeyond(feature))
        outcome += !feature->IsUnsuppressed() ? '-' : feature->IsHealthy() ? '+' : '!';
    return outcome;
  }

 private:
  // The count must not be zero, since the remainder would divide by it; AnyOf therefore needs a
  // choice to pick from.
  int Below(size_t count) { return random_() % count; }
  template <typename T>
  T AnyOf(const std::vector<T>& choices) {
    return choices[Below(choices.size())];
  }
  ZuGeVector3d AnyOffset() { return {1.0 * Below(3), 1.0 * Below(3), 1.0 * Below(3)}; }
  ObxBODY AnyBox() {
    // The low corner lies at 0 to 2 on each axis and the sides measure 3 to 5, so the high corner
    // is at 3 or beyond. Any two such boxes thus share at least the unit cube from 2 to 3.
    const ZuGePoint3d low = ZuGePoint3d() + AnyOffset();
    return solids::Box(low, low + ZuGeVector3d(3, 3, 3) + AnyOffset());
  }

  void AddFeature() {
    const QoxBodies bodies = part_.Part()->GetBodies();
    if (bodies.empty()) return;
    const auto body = AnyOf(bodies);
    const auto faces = obx::get_all_faces(body->GetModelerBody());
    // A body without faces can only be moved, since the shell and the deletion need one to pick.
    // Otherwise the draws 3 to 5 all give a boolean, half of the cases.
    const int kind = faces.empty() ? 0 : Below(6);
    if (kind == 0) {
      // The second body may be the first one again, so duplicates are covered too.
      Move(part_, {body, AnyOf(bodies)}, {ZuGeMatrix3d::translation(AnyOffset())});
    } else if (kind == 1) {
      Shell(part_, {body}, {AnyOf(faces)}, 0.25);
    } else if (kind == 2) {
      Delete(part_, {body}, {AnyOf(faces)}, kLumps);
    } else {
      using enum QoxOperation;
      const QoxOperation operation = AnyOf<QoxOperation>({kJoin, kCut, kIntersect});
      part_.Combine(body, {AnyOf(bodies), AnyOf(imported_)}, operation,
                    Below(2) ? TestPart::kKeepTools : TestPart::kConsumeTools);
    }
  }

  std::mt19937 random_;
  TestPart part_;
  // Filled only by the constructor, so AnyOf always finds four entries here, even when a feature
  // has consumed some of the bodies.
  QoxBodies imported_;
};

TEST(RandomHistory, GivesWhatComputingItAfreshGives) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    RandomHistory history(seed);
    for (int round = 0; round < 3; ++round) {
      for (int edit = 0; edit < 4; ++edit) history.Edit();
      const std::string outcome = history.Outcome();
      {
        // The transaction is never committed, so leaving the scope undoes the edit. The random
        // generator is not part of the document and keeps its new state, so the next round draws
        // on from there.
        const ZmoTransaction aborted;
        history.Edit();
      }
      EXPECT_EQ(history.Outcome(), outcome) << "after an abort";
      history.ComputeAfresh();
      EXPECT_EQ(history.Outcome(), outcome) << round;
    }
  }
}

}  // namespace
