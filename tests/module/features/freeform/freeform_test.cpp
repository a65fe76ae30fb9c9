/*
 * Tests a feature that puts a copy of an input body in place of its target body and, if asked,
 * runs a call-back installed from outside. A small host plays the editing module: it installs and
 * removes the call-back, counts the calls, and splits bodies between a preparing and a finishing
 * step that share a current split feature. The fixture has an input of volume 24 and a target of
 * volume 1, so a volume tells whether the feature has acted. Further tests cover face names, the
 * upgrade on load and the stored form of the list of input features.
 */
#include "module/features/freeform/freeform.h"

#include <cstring>

#include "module/features/freeform/freeform_util.h"
#include "module/features/freeform/input_features.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/feature_interface/feature_interface_map.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"
#include "platform/naming/split_name_util.h"
#include "platform/storage/fields.h"
#include "platform/storage/meta_type.h"
#include "platform/storage/stream.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxVelormFreeform;

// The freeform editing module as far as this module sees it: it installs its call-back, and splits
// freeform bodies.
class FreeformHost {
 public:
  // The call-back sits in one global slot and the counter is static, so keep one host alive at a
  // time; each new one starts counting from zero.
  explicit FreeformHost(QoxVelormFreeformUtil::ComputeCallback callback) {
    calls = 0;
    QoxVelormFreeformUtil::SetComputeCallbackFunction(callback);
  }
  // Empties the slot, so a later test that wants a call-back but has no host finds none installed.
  ~FreeformHost() { QoxVelormFreeformUtil::SetComputeCallbackFunction(nullptr); }

  static WyxResult Succeed(ZmoRef<QoxFeature>) {
    ++calls;
    return {};
  }
  static WyxResult Fail(ZmoRef<QoxFeature>) {
    ++calls;
    return WyxResult(kFailure, "Freeform/Host");
  }

  // Cuts the body across x = `at` with a flat sheet, as the editing module does, and answers the
  // pieces.
  static std::vector<ObxBODY> Split(const ZmoRef<QoxFeature>& feature, const ObxBODY& body,
                                    double at) {
    // The three points reach from -1 to 9 in y and z, past the box's 0 to 3 and 0 to 4, so the
    // sheet cuts right through.
    std::vector<ObxBODY> tools{solids::Made(obx::make_bounding_face, ZuGePoint3d(at, -1, -1),
                                            ZuGePoint3d(at, 9, -1), ZuGePoint3d(at, -1, 9))};
    std::vector<ObxFACE> faces;
    std::vector<ObxEDGE> edges;
    std::vector<ObxVERTEX> vertices;
    // Has to run before the split: it marks the faces of the tool, which the next check confirms,
    // and makes this feature the current split feature.
    EXPECT_TRUE(QoxVelormFreeformUtil::Split_Preprocess(feature, tools, faces, edges, vertices,
                                                        QoxSplitToolKind::kWorkPlane));
    EXPECT_FALSE(FqxSplitNameUtil::FindFacesWithToolBodyAttrib(tools[0]).empty());
    std::vector<ObxBODY> pieces;
    EXPECT_TRUE(solids::Ok(obx::split_body(body, tools, pieces, obx::PartitionOf(body))));
    // Split_Postprocess takes lists of general entities, so the faces are converted one by one.
    const auto faces_of = [](const ObxBODY& piece) {
      std::vector<ObxENTITY> entities;
      for (const ObxFACE& face : obx::get_all_faces(piece)) entities.emplace_back(face);
      return entities;
    };
    EXPECT_EQ(pieces.size(), 2u);
    // The count check above does not stop the function, so this keeps the indexing in range.
    if (pieces.size() == 2) {
      EXPECT_TRUE(
          QoxVelormFreeformUtil::Split_Postprocess(faces_of(pieces[0]), faces_of(pieces[1]), {}));
    }
    // The callers delete the pieces once they have checked them.
    return pieces;
  }

  static constexpr uint32_t kFailure = 0xE0120001;
  static inline int calls = 0;
};

// The input is a body that the editing module keeps, outside the history.
ZmoRef<QoxBody> EditedBody(TestPart& part, const ObxBODY& geometry) {
  // Made without a feature, unlike the target, which has a maker in the part.
  const auto body = part.New<QoxBody>();
  ObxBODY kept;
  // The copy goes into the partition that belongs to the new body's segment. Only after that is
  // the original deleted, so the caller must not use the geometry it passed in again.
  EXPECT_TRUE(solids::Ok(obx::copy_body(geometry, kept, obx::PartitionOfZmoSegmented(body))));
  body->SetModelerBody(kept);
  obx::delete_entity(geometry);
  return body;
}

struct Freeform {
  TestPart part;
  ZmoRef<QoxBody> input = EditedBody(part, solids::Box({0, 0, 0}, {2, 3, 4}));
  // A unit cube away from the input, which spans x 0 to 2. Volume 1 means the freeform left it
  // alone or was undone, 24 that it holds the copy.
  ZmoRef<QoxBody> target = part.Box({10, 0, 0}, {11, 1, 1});

  ZmoRef<QoxFeature> Add(bool wants_callback) {
    // Sized so that kInputFeatures is the last index. That state stays null here, as do any others
    // that are not set below.
    QoxStates states(kInputFeatures + 1);
    states[kResult] = part.Matched({target});
    states[kInput] = input;
    states[kCallback] = part.New<QoxBool>(wants_callback);
    return part.Add(g_guid, states);
  }
};

TEST(Freeform, KeepsACopyOfItsInputWithOrWithoutACallback) {
  {
    Freeform freeform;
    const auto feature = freeform.Add(false);
    EXPECT_TRUE(IsStableSolid(freeform.part, freeform.target, {24, 6}));
    EXPECT_TRUE(feature->IsHealthy());
    // Equal figures are not enough: the target must own a body of its own and not share the
    // input's.
    EXPECT_NE(freeform.target->GetModelerBody(), freeform.input->GetModelerBody());
    EXPECT_TRUE(HasFigures(freeform.input, {24, 6}));
  }
  {
    Freeform freeform;
    // No host exists in this block. The missing call-back makes the feature sick, but the copy is
    // still made, as the volume of 24 shows.
    const auto feature = freeform.Add(true);
    EXPECT_TRUE(feature->IsSick());
    ASSERT_FALSE(WyxHospital::DiagnosesOf(feature).empty());
    EXPECT_EQ(WyxHospital::DiagnosesOf(feature)[0].Code(), 0xA03901A1);
    EXPECT_TRUE(IsStableSolid(freeform.part, freeform.target, {24, 6}));
    EXPECT_NE(freeform.target->GetModelerBody(), freeform.input->GetModelerBody());
  }
  {
    // Declared ahead of the model, so it is destroyed after it and the call-back stays installed
    // for the model's whole life.
    const FreeformHost host(FreeformHost::Succeed);
    Freeform freeform;
    const auto feature = freeform.Add(true);
    EXPECT_EQ(FreeformHost::calls, 1);
    EXPECT_TRUE(feature->IsHealthy());
    EXPECT_TRUE(IsStableSolid(freeform.part, freeform.target, {24, 6}));
  }
}

TEST(Freeform, CallsOnlyWhenAskedAndStopsAtAFailingCallback) {
  const FreeformHost host(FreeformHost::Fail);
  Freeform freeform;
  const auto feature = freeform.Add(false);
  EXPECT_EQ(FreeformHost::calls, 0);
  EXPECT_TRUE(HasFigures(freeform.target, 24));

  // Changes the state of a feature that has already been computed, so the recompute has to take up
  // the new value and make the first call.
  feature->GetState<QoxBool>(kCallback)->SetValue(true);
  (void)freeform.part.Recompute();
  EXPECT_EQ(FreeformHost::calls, 1);
  EXPECT_TRUE(FailsWith(feature, FreeformHost::kFailure));
  // As it was before the feature.
  EXPECT_TRUE(HasFigures(freeform.target, 1));
}

TEST(Freeform, CarriesAnEmptyInputAsAnEmptyBody) {
  Freeform freeform;
  // Replaced before Add, which reads the member when it fills the states.
  freeform.input = freeform.part.New<QoxBody>();
  freeform.Add(false);
  EXPECT_TRUE(freeform.target->IsNull());
  // An empty result still counts as a change to the target, so whoever follows the body changes
  // hears of it.
  EXPECT_TRUE(
      freeform.part.Part()->GetBodyChanges().modified.contains(freeform.target->GetNodeId()));
}

TEST(Freeform, NeedsOneBodyForItsResult) {
  Freeform freeform;
  QoxStates states(kInputFeatures + 1);
  // Two bodies are matched where the feature takes one. It fails, and the first of them keeps its
  // volume of 1.
  states[kResult] =
      freeform.part.Matched({freeform.target, freeform.part.Box({20, 0, 0}, {21, 1, 1})});
  states[kInput] = freeform.input;
  EXPECT_TRUE(FailsWith(freeform.part.Add(g_guid, states), 0xE03901A4));
  EXPECT_TRUE(HasFigures(freeform.target, 1));
}

TEST(Freeform, IsMadeFromTheStatesItIsGiven) {
  Freeform freeform;
  const auto* type = QoxFeatExtLib::QoxFeatureInterfaceMap::Find(g_guid);
  ASSERT_TRUE(type);
  const auto matched = freeform.part.Matched({freeform.target});
  const auto wants = freeform.part.New<QoxBool>(false);
  ZmoRef<QoxFeature> feature;
  // Three states in the order of result, input and call-back; the null in the middle must arrive
  // as a null input and not shift the others.
  type->CreateFeature({matched, nullptr, wants}, Zmo::SegmentOf(freeform.part.Part()),
                      freeform.part.Fragment(), 0, feature);
  ASSERT_TRUE(feature);
  EXPECT_EQ(feature->GetState(kResult), matched);
  EXPECT_FALSE(feature->GetState(kInput));
  EXPECT_EQ(feature->GetState(kCallback), wants);
  QoxFeatExtLib::QoxFeatureInterface::Bodies bodies;
  type->GetTargetBodies(feature, bodies);
  EXPECT_EQ(bodies, QoxBodies{freeform.target});
}

TEST(Freeform, NamesItsCopyTheSameWayEachTime) {
  Freeform freeform;
  const auto feature = freeform.Add(false);
  // Fetched once and read again after the reload, so the loop relies on the reload keeping this
  // object.
  const auto naming = feature->FindAttribute<QoxBaseFeatureNamingAttribute>();
  ASSERT_TRUE(naming);
  EXPECT_FALSE(naming->NeedsTagging());
  // The box has six faces, which leaves the counter at 7. If it grew on a recompute, faces would
  // be drawing fresh tags and their names would change.
  const uint32_t next_tag = naming->GetTagValue();
  EXPECT_EQ(next_tag, 7u);  // one tag for each face of the box
  // Lists the names in the order in which the body gives its faces, so the comparisons below need
  // the same face order as well as the same names.
  const auto names_of = [](const ObxBODY& body) {
    std::vector<FqxName> names;
    for (const ObxFACE& face : obx::get_all_faces(body))
      names.push_back(FqxNameUtil::GetName(face));
    return names;
  };
  const auto first_names = names_of(freeform.target->GetModelerBody());
  for (const bool reload : {false, true}) {
    if (reload)
      freeform.part.SaveAndReload();
    else
      (void)freeform.part.RecomputeAll();
    EXPECT_EQ(naming->GetTagValue(), next_tag);
    EXPECT_EQ(names_of(freeform.target->GetModelerBody()), first_names);
  }
  // Two lists of null names would compare as equal, so the names must also be shown to exist.
  EXPECT_TRUE(std::ranges::none_of(first_names, [](const FqxName& name) { return name.IsNull(); }));
}

TEST(Freeform, NamesTheFacesThatTheEditingModuleCuts) {
  Freeform freeform;
  const auto feature = freeform.Add(false);
  // Cutting the 2 x 3 x 4 box at x = 1 gives two halves of volume 12, each with a cut face centred
  // at (1, 1.5, 2).
  const auto pieces = FreeformHost::Split(feature, freeform.target->GetModelerBody(), 1);
  ASSERT_EQ(pieces.size(), 2u);
  // The finishing step has let go of the feature, so a later split cannot be put down to it by
  // mistake.
  EXPECT_FALSE(QoxVelormFreeformUtil::CurrentSplitFeature());
  for (const ObxBODY& piece : pieces) {
    EXPECT_NEAR(solids::Volume(piece), 12, 1e-6);
    const auto cut = solids::FaceAt(piece, {1, 1.5, 2});
    ASSERT_TRUE(cut);
    const FqxName name = FqxNameUtil::GetName(cut);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->identifier, feature->GetIdentifier());
  }
  // The marks come off the split body, which owns the second list.
  EXPECT_TRUE(FqxSplitNameUtil::FindFacesWithToolBodyAttrib(pieces[1]).empty());
  EXPECT_FALSE(
      FqxSplitNameUtil::GetFeatureOrientationCurve(solids::FaceAt(pieces[1], {1, 1.5, 2})));
  for (const ObxBODY& piece : pieces) obx::delete_entity(piece);

  std::vector<ObxBODY> none;
  std::vector<ObxFACE> faces;
  std::vector<ObxEDGE> edges;
  std::vector<ObxVERTEX> vertices;
  // Without a feature the preparing step is refused. With one it succeeds even with no tools, and
  // still sets the current feature until the finishing step clears it.
  EXPECT_FALSE(QoxVelormFreeformUtil::Split_Preprocess(nullptr, none, faces, edges, vertices,
                                                       QoxSplitToolKind::kNone));
  EXPECT_TRUE(QoxVelormFreeformUtil::Split_Preprocess(feature, none, faces, edges, vertices,
                                                      QoxSplitToolKind::kNone));
  EXPECT_EQ(QoxVelormFreeformUtil::CurrentSplitFeature(), feature);
  EXPECT_TRUE(QoxVelormFreeformUtil::Split_Postprocess({}, {}, {}));
  EXPECT_FALSE(QoxVelormFreeformUtil::CurrentSplitFeature());
}

TEST(Freeform, NamesCutFacesByTheToolFaceUnlessItStoredTheFirstScheme) {
  using Versions = QoxTaggingSchemeVersionAttribute;
  for (const auto& [scheme, by_tool] :
       {std::pair{Versions::kUnknownVersion, true}, {3u, true}, {1u, true}, {0u, false}}) {
    Freeform freeform;
    const auto feature = freeform.Add(false);
    // Stored before the split, which names the cut faces by it. Scheme 0 gives names without a
    // source; 1, 3 and the unknown version give one source.
    Versions::SetVersionOf(feature, QoxVelormFreeformUtil::kSplitTaggingKey, scheme);
    const auto pieces = FreeformHost::Split(feature, freeform.target->GetModelerBody(), 1);
    ASSERT_EQ(pieces.size(), 2u);
    for (const ObxBODY& piece : pieces) {
      const FqxName name = FqxNameUtil::GetName(solids::FaceAt(piece, {1, 1.5, 2}));
      ASSERT_TRUE(name) << scheme;
      EXPECT_EQ(name->sources.size(), by_tool ? 1u : 0u) << scheme;
      // An EXPECT does not end the test, so the index is guarded again here.
      if (by_tool && !name->sources.empty()) {
        // The source carries the feature's node id, whereas the name itself carries its
        // identifier.
        EXPECT_EQ(name->sources[0]->gen_tag.primitive_face_tag, feature->GetNodeId());
      }
    }
    for (const ObxBODY& piece : pieces) obx::delete_entity(piece);
  }
}

TEST(Freeform, AnOldOneGetsItsInputFeaturesOnLoad) {
  for (const uint32_t revision : {134u, 135u}) {
    Freeform freeform;
    // Taken before the freeform is added, so this is the feature that made the target's box.
    const auto maker = freeform.part.MakerOf(freeform.target);
    const auto feature = freeform.Add(false);
    // Revision 134 is the last that gets the list on load; from 135 on a null state stays null.
    feature->SetRevision(revision);
    freeform.part.SaveAndReload();
    const auto state = feature->GetState<QoxVelormFreeformInputFeaturesState>(kInputFeatures);
    ASSERT_EQ(state.IsNull(), revision >= 135) << revision;
    if (!state) continue;
    EXPECT_EQ(state->GetFeatures(), QoxNodes{maker});
    const auto collectors =
        freeform.part.Fragment()
            ->GetImmediateKindOfPredecessors<QoxVelormFreeformInputFeaturesCollector>(state);
    ASSERT_EQ(collectors.size(), 1u);
    // The link must hold both ways: the collector is found from the state through the graph, and
    // it points back to the same state.
    EXPECT_EQ(collectors[0]->GetState(), state);
    EXPECT_TRUE(IsStableSolid(freeform.part, freeform.target, 24));
    // The input feature now leads to the freeform: an edit of it computes the freeform again.
    freeform.part.Reimport(freeform.target, solids::Box({0, 0, 0}, {1, 1, 2}));
    // The new box has a volume of 2, so 24 shows that the freeform ran again on top of it.
    EXPECT_TRUE(HasFigures(freeform.target, 24));
  }
}

TEST(Freeform, DropsDeletedInputFeaturesAndStoresAnEmptyListShort) {
  Freeform freeform;
  const auto first = freeform.part.MakerOf(freeform.target);
  const auto feature = freeform.Add(false);
  const auto fragment = freeform.part.Fragment();
  QoxNodes found;
  QoxVelormFreeformInputFeaturesCollector::FindInputFeatures(feature, found);
  EXPECT_EQ(found, QoxNodes{first});
  const auto state = freeform.part.New<QoxVelormFreeformInputFeaturesState>(found);
  const auto collector = freeform.part.New<QoxVelormFreeformInputFeaturesCollector>(state);
  feature->SetState(kInputFeatures, state);
  QoxNodeSet doomed;
  doomed.Add(first);
  // Told of the coming deletion, the collector takes the doomed feature out of the state's list.
  collector->PreDeleteNotify(doomed);
  EXPECT_TRUE(state->GetFeatures().empty());
  // The collector may go once its state is going too, while the state does not go of its own
  // accord.
  EXPECT_TRUE(collector->IsPurgeable(QoxNodeSet{{ZmoRef<QoxNode>(state)}}));
  EXPECT_FALSE(state->IsPurgeable({}));

  ZmoStream stream;
  ZmoFields fields(stream);
  // The same function writes here and reads further down; the stream decides which.
  QoxVelormFreeformInputFeaturesState::StaticMeta()->Operations().fields(*state.Get(), fields);
  std::vector<uint32_t> words(stream.Bytes().size() / 4);
  std::memcpy(words.data(), stream.Bytes().data(), words.size() * 4);
  // An empty list is stored as two words, the second being the count of 0, with nothing after it.
  EXPECT_EQ(words, (std::vector<uint32_t>{0x30000002, 0}));

  // A record with another tag, or with more entries than its bytes could hold, is refused; no
  // room is made for what a stored capacity claims.
  for (const std::vector<uint32_t>& damaged : {std::vector<uint32_t>{0x30000004, 0},
                                               {0x30000002, 1000, 1000, 0x30000001},
                                               {0x30000002, 1, 0xFFFFFFF, 0x30000001}}) {
    // The length is passed explicitly because the words contain zero bytes, at which a plain C
    // string would end.
    ZmoStream reading(std::string(reinterpret_cast<const char*>(damaged.data()),
                                  damaged.size() * sizeof(uint32_t)));
    ZmoFields load(reading);
    QoxVelormFreeformInputFeaturesState::StaticMeta()->Operations().fields(*state.Get(), load);
    EXPECT_TRUE(reading.Failed()) << std::hex << damaged[0] << " " << damaged[1];
  }
}

}  // namespace
