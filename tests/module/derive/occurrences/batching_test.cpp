// The engine does the booleans of a derived assembly together. Nobody may be able to tell.
#include <gmock/gmock.h>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "platform/kernel/operation_count.h"
#include "platform/model/compute/one_by_one.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/naming/face_color.h"
#include "platform/naming/name_util.h"
#include "tests/support/test_assembly.h"

namespace {

using enum DerivedState;

// An axis-parallel box between two opposite corners. A nested one is placed in inner_ and reaches
// the derive one level deeper.
struct Block {
  ZuGePoint3d low, high;
  DerivedState state = kJoin;
  bool is_nested = false;
};

// Both runs are held to volume separately, so two equally wrong results do not pass as agreement.
struct Case {
  const char* name;
  std::vector<Block> blocks;
  double volume;
  bool fails = false;
};

// What two runs are compared by. The faces are a multiset because several may share name, colour
// and area. Areas are stored in whole ten-thousandths, so 2.5 becomes 25000 and tiny numerical
// differences do not count.
struct Outcome {
  std::multiset<std::tuple<FqxName, std::wstring, long>> faces;  // name, colour and area
  std::vector<WyxDiagnoses> diagnoses;
  uint32_t code = 0;
};

class Batching : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::vector<QoxPassiveOccPath> paths;
    for (const Block& block : GetParam().blocks) {
      // The number of paths so far is the block's index, giving Block0, Block1 and so on. The
      // colour takes the same name, so a face of the result tells which block it came from.
      const std::string name = "Block" + std::to_string(paths.size());
      const ObxBODY body = solids::Box(block.low, block.high);
      FqxFFColorUtil::AttachFFColorAttrib(
          body, FFColorInfo::make(FqxFFColorKind::kFace, Wyx::FromUtf8(name)));
      paths.push_back((block.is_nested ? inner_ : source_).PlaceNew(name, body));
    }
    EXPECT_TRUE(solids::Ok(inner_.Recompute()));
    const QoxPassiveOccPath inner = source_.Place(inner_.Assembly());
    derive_.emplace(target_, source_.Assembly(), [&](TvxRootDANode& root) {
      root.SetMSB(false);
      // The paths were pushed in the order of the blocks, so one index serves both.
      for (size_t i = 0; const Block& block : GetParam().blocks) {
        const QoxPassiveOccPath& path = paths[i++];
        // A nested block's path was given relative to inner_, so it is extended by the place of
        // inner_ in source_ before the lookup.
        root.FindBodyNode(block.is_nested ? inner.Child(path[0]) : path)->SetState(block.state);
      }
    });
  }

  // Runs twice on the same derive, so a feature is marked edited first to make each run compute
  // again. That is the first feature normally, and the last one when a failure is wanted.
  Outcome Compute(const QoxComputeContext& context) {
    const auto features =
        ZmoCast<QoxDerivedAssembly>(derive_->Collector())->GetOccurrenceFeatures();
    (GetParam().fails ? features.back() : features.front())->MarkEdited();
    std::optional<ObxInjectedFault> fault;
    if (GetParam().fails)
      fault.emplace(3, ObxInjectedFault::Kind::kException, 100);  // from its boolean on
    Outcome outcome;
    outcome.code = QoxComputeEngine::Recompute(target_.Fragment(), &context).Code();
    // The fault ends here, so that the checks below can use the kernel undisturbed.
    fault.reset();

    const ObxBODY body = target_.Part()->GetStoredSolidBody()->GetModelerBody();
    EXPECT_TRUE(solids::IsValid(body));
    EXPECT_NEAR(solids::Volume(body), GetParam().volume, 1e-6);
    for (const ObxFACE& face : obx::get_all_faces(body)) {
      const auto color = FqxFFColorUtil::GetFFColorData(FqxFFColorKind::kFace, face);
      // A face without colour fails the test but is still recorded, with an empty name.
      EXPECT_TRUE(color);
      outcome.faces.emplace(FqxNameUtil::GetName(face), color ? color->name : L"",
                            std::lround(solids::Area(face) * 1e4));
    }
    for (const auto& feature : features)
      outcome.diagnoses.push_back(WyxHospital::DiagnosesOf(feature));
    for (const auto& feature : features)
      EXPECT_EQ(feature->IsComatose(), GetParam().fails && feature != features.front());
    return outcome;
  }

  // Declared first because the two below use its folder. derive_ comes last and so is destroyed
  // before the documents it works on.
  TestAssembly inner_{"Inner.qzj"};
  TestAssembly source_{"Outer.qzj", inner_.Folder()};
  TestPart target_{"Target.qzk", inner_.Folder()};
  std::optional<TestAssemblyDerive> derive_;
};

TEST_P(Batching, GivesWhatOneByOneGives) {
  QoxComputeContext one_by_one;
  one_by_one.AddAttribute<QoxComputeContextOneByOneAttribute>();
  const Outcome fast = Compute(QoxComputeContext());
  const Outcome slow = Compute(one_by_one);
  EXPECT_TRUE(fast.faces == slow.faces);
  EXPECT_TRUE(fast.diagnoses == slow.diagnoses);
  EXPECT_EQ(fast.code, slow.code);
}

// The plate has volume 40. Each post has volume 3, of which 1 lies in the plate, so joining one
// adds 2 and cutting one removes 1.
const Block kPlate{{0, 0, 0}, {10, 4, 1}};
const Block kLeftPost{{1, 1, 0}, {2, 2, 3}};
const Block kRightPost{{7, 1, 0}, {8, 2, 3}};

// Volumes follow from the blocks. Overlapping is 40 + 2 + 1 + 2 = 45, as the third block adds only
// what lies outside plate and left post. Mixed keeps what lies in either intersecting block: 18 of
// the plate in the first, less 1 for the cut, plus 1 of the left post, plus 3 of the plate in the
// second, which makes 21. The right post lies outside both and adds nothing.
const Case kCases[] = {
    {"Overlapping", {kPlate, kLeftPost, {{1.5, 1, 0}, {3, 2, 2}}, kRightPost}, 45},
    {"Touching",
     {kPlate, {{10, 0, 0}, {12, 4, 1}}, {{0, 0, 1}, {10, 1, 2}}, {{12, 0, 0}, {13, 4, 1}}},
     62},
    {"Coincident", {kPlate, kLeftPost, kLeftPost, kPlate}, 42},
    {"OneInsideAnother",
     {kPlate, {{1, 1, 0.25}, {2, 2, 0.75}}, {{4, 1, 0.25}, {5, 2, 0.75}, kCut}},
     39.5},
    {"Nested",
     {kPlate,
      {kLeftPost.low, kLeftPost.high, kJoin, true},
      {kRightPost.low, kRightPost.high, kCut, true}},
     41},
    {"Mixed",
     {{{4, 1, -1}, {5, 2, 2}, kCut},
      kPlate,
      {{0, 0, 0}, {6, 3, 2}, kIntersect},
      kLeftPost,
      kRightPost,
      {{7, 0, 0}, {10, 1, 5}, kIntersect}},
     21},
    // The left post is still pending in the state before the last feature, and so fails with it.
    {"Failing", {kPlate, kLeftPost, kRightPost}, 40, true},
};

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Assemblies, Batching, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
