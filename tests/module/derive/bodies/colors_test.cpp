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
  std::wstring FaceColor() const {
    const ObxFACE top = TopOf(KeyOf(body)->GetTrgBody()->GetModelerBody());
    return FqxFFColorUtil::GetFFColorData(kFace, top).value_or(FqxFFColorData()).name;
  }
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
  EXPECT_TRUE(target.Fragment()->GetNodesOf<QoxFFColor>().empty());
}

TEST_F(DerivedColors, FollowTheSourceOnlyThroughAnAssociativeDesignView) {
  TestDerive& derive = Derive();
  Show(L"Red");
  EXPECT_TRUE(solids::Ok(target.Recompute()));
  EXPECT_EQ(FeatureColor(), L"Blue");

  derive.Edit([](auto& root) { root.SetAssocDV(true); });
  EXPECT_EQ(FeatureColor(), L"Red");
  Show(L"Blue");
  EXPECT_TRUE(solids::Ok(target.Recompute()));
  EXPECT_EQ(FeatureColor(), L"Blue");
}

}  // namespace
