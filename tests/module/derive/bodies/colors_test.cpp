/*
 * Follows colors from a source part into its derive. A color travels in two forms, as an attribute
 * on a face and as a color record on a derived feature, and the fixture gives them different names
 * so that a mix-up shows. The tests switch color maintenance and the link to the design view on
 * and off, and carry colors through reloads, a second derive and edits of the record.
 */
#include "platform/model/features/feature_util.h"
#include "platform/model/representations/design_view.h"
#include "platform/model/styles/ff_color.h"
#include "platform/model/styles/render_styles.h"
#include "platform/naming/face_color.h"
#include "tests/module/derive/bodies/derived_bodies.h"

namespace {

using enum FqxFFColorKind;

constexpr QoxRenderStyle kRed{.red = 1}, kBlue{.blue = 1};

// A cube with a red face, which the default design view shows in blue.
class DerivedColors : public DerivedBodies {
 protected:
  DerivedColors() {
    // The face is colored before the import, so the attribute enters the source with the cube.
    // Show has to come last, because it needs the body that the import returns.
    const ObxBODY cube = solids::Box({0, 0, 0}, {2, 2, 2});
    FqxFFColorUtil::AttachFFColorAttrib(TopOf(cube), FFColorInfo::make(kFeature, L"Red"));
    body = source.Import(cube);
    QoxRenderStyles::Define(source.Part(), L"Red", kRed);
    QoxRenderStyles::Define(source.Part(), L"Blue", kBlue);
    Show(L"Blue");
  }

  static ObxFACE TopOf(const ObxBODY& cube) { return solids::FaceAt(cube, {1, 1, 2}); }
  void Show(const std::wstring& color) {
    QoxDesignView::FindOrAdd(source.Part(), {})->SetColor({{}, body->GetNodeId()}, color);
  }
  // Reads the attribute on the derived top face. Gives an empty name if there is none.
  std::wstring FaceColor() const {
    const ObxFACE top = TopOf(KeyOf(body)->GetTrgBody()->GetModelerBody());
    return FqxFFColorUtil::GetFFColorData(kFace, top).value_or(FqxFFColorData()).name;
  }
  // Reads the record attached to the derived feature, which is apart from the face attributes.
  std::wstring FeatureColor() const {
    const auto record = QoxFFColor::Of(KeyOf(body)->GetFeature());
    return record ? record->GetColorName() : L"";
  }

  ZmoRef<QoxBody> body;
};

TEST_F(DerivedColors, ArriveWithTheirStylesWhileTheyAreMaintained) {
  TestDerive& derive = Derive();
  target.SaveAndReload();
  EXPECT_EQ(FaceColor(), L"Red");
  EXPECT_EQ(FeatureColor(), L"Blue");
  EXPECT_EQ(QoxRenderStyles::Find(target.Part(), L"Red"), kRed);
  EXPECT_EQ(QoxRenderStyles::Find(target.Part(), L"Blue"), kBlue);

  derive.Edit([](auto& root) { root.SetMaintainColor(false); });
  EXPECT_EQ(FaceColor(), L"");
  EXPECT_EQ(FeatureColor(), L"");

  derive.Edit([](auto& root) { root.SetMaintainColor(true); });
  derive.Edit([&](auto& root) { Exclude(root, body); });
  // Excluding the body must also take its color record out of the target.
  EXPECT_TRUE(target.Fragment()->GetNodesOf<QoxFFColor>().empty());
}

TEST_F(DerivedColors, PaintTheFacesOfTheirFeatureAndSoReachAFurtherDerive) {
  const auto side_color = [](const TestPart& part, FqxFFColorKind kind) {
    // The side face has no color of its own, unlike the top, so it shows what the feature's color
    // does to the faces.
    const ObxFACE side = solids::FaceAt(part.Part()->GetSolidModelerBodies().at(0), {0, 1, 1});
    return FqxFFColorUtil::GetFFColorData(kind, side).value_or(FqxFFColorData()).name;
  };
  TestDerive& derive = Derive();
  TestPart last("Last.qzk", source.Folder());
  const TestDerive further(last, target);
  for (const bool reduced_memory : {false, true}) {
    derive.Edit([&](auto& root) { root.SetRMM(reduced_memory); });
    target.SaveAndReload();
    EXPECT_TRUE(solids::Ok(last.Recompute()));
    EXPECT_EQ(side_color(target, kFeature), L"Blue");
    // What was a feature color in the first target arrives in the second as a color of the face
    // itself.
    EXPECT_EQ(side_color(last, kFace), L"Blue");
  }
  EXPECT_EQ(QoxRenderStyles::Find(last.Part(), L"Blue"), kBlue);

  const auto record = QoxFFColor::Of(KeyOf(body)->GetFeature());
  // Changing the record must repaint the faces at the next recompute, and deleting it must strip
  // them.
  record->SetColorName(L"Red");
  EXPECT_TRUE(solids::Ok(target.Recompute()));
  EXPECT_EQ(side_color(target, kFeature), L"Red");
  QoxFeatureUtil::DeleteNodes({record});
  EXPECT_TRUE(solids::Ok(target.Recompute()));
  EXPECT_EQ(side_color(target, kFeature), L"");
}

TEST_F(DerivedColors, ThatAreNotMaintainedDoNotComeBackToASheetWithAnUpdate) {
  const ObxBODY square = solids::Square({0, 0, 0}, 1, 1);
  FqxFFColorUtil::AttachFFColorAttrib(square, FFColorInfo::make(kFace, L"Red"));
  const auto sheet = source.Import(square);
  // The derive is made after the import, since it includes the bodies that exist at that time.
  // Marking the collector out of date makes the recompute that follows do its work again.
  Derive([](auto& root) { root.SetMaintainColor(false); }).Collector()->SetOutOfDate();
  EXPECT_TRUE(solids::Ok(target.Recompute()));
  EXPECT_FALSE(FqxFFColorUtil::GetFFColorData(
      kFace, obx::get_face(KeyOf(sheet)->GetTrgBody()->GetModelerBody())));
}

TEST_F(DerivedColors, FollowTheSourceOnlyThroughAnAssociativeDesignView) {
  TestDerive& derive = Derive();
  Show(L"Red");
  EXPECT_TRUE(solids::Ok(target.Recompute()));
  // The source now shows red, but without association the derive keeps the blue it took when made.
  EXPECT_EQ(FeatureColor(), L"Blue");

  derive.Edit([](auto& root) { root.SetAssocDV(true); });
  EXPECT_EQ(FeatureColor(), L"Red");
  Show(L"Blue");
  EXPECT_TRUE(solids::Ok(target.Recompute()));
  EXPECT_EQ(FeatureColor(), L"Blue");
}

}  // namespace
