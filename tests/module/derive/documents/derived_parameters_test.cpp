/*
 * Links parameters of one part to another and checks name, value, unit, attributes and lifetime of
 * the derived copies. A change travels in one direction: the source is edited and recomputed, and
 * then the target's recompute carries it over. Links are made either by a whole derive that
 * includes the parameter or by a parameter copier alone. Between steps the documents are often
 * saved and reopened, to show that link and copies survive in the files.
 */
#include "module/derive/parameters/derived_parameters.h"
#include "module/derive/documents/derived_part_util.h"
#include "module/derive/parameters/parameter_copier.h"
#include "platform/base/message.h"
#include "platform/model/diagnoses/derived_source_missing.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/parameter_attributes.h"
#include "platform/model/units/unit_manager.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/export.h"
#include "tests/support/test_derive.h"

namespace {

// Creates a length parameter in the part from an expression and returns it. The new parameter
// comes back through the last argument. A failed creation is recorded as a test failure, but the
// function still returns what it has.
ZmoRef<QoxReal> Length(const TestPart& part, const std::wstring& name, const std::wstring& text) {
  ZmoRef<QoxReal> real;
  EXPECT_TRUE(
      QoxUnitUtil::CreateRealAndEqn(text, part.Fragment(), kQoxDistance, name, real).Succeeded());
  return real;
}

// Keeps a source part with the parameter w and a target part in the same folder. The helpers make
// the link and push source changes through it.
class DerivedParameters : public testing::Test {
 protected:
  // Edits w and carries the change to the target. The target's result is dropped on purpose, so a
  // test that needs a clean recompute has to check it itself.
  void SetSource(double value) {
    w_->EditValue(value);
    EXPECT_TRUE(source_.Recompute().Succeeded());
    (void)target_.Recompute();
  }
  // Both documents are saved before either is closed, and the target is reopened before its
  // source. References held by the tests go on working after it.
  void ReloadBoth() {
    source_.Save();
    target_.Save();
    target_.Close();
    source_.Close();
    target_.Document();
    source_.Document();
  }
  // The source is recomputed first, so that the derive meets a parameter whose value is up to
  // date.
  TestDerive DeriveW() {
    EXPECT_TRUE(source_.Recompute().Succeeded());
    return TestDerive(target_, source_, [&](auto& root) { Include(root, w_); });
  }
  // Links parameters without deriving the part: the copier gets a component definition of the
  // source and the list of parameters. The recompute of the target then makes the copies.
  ZmoRef<QoxDerivedParameterCopier> Link(const QoxScalars& sources) {
    EXPECT_TRUE(source_.Recompute().Succeeded());
    const auto copier = target_.New<QoxDerivedParameterCopier>(
        QoxComponentDef::Create(target_.Fragment(), source_.Part()), sources);
    EXPECT_TRUE(target_.Recompute().Succeeded());
    return copier;
  }

  TestPart source_{"Source.qzk"};
  TestPart target_{"Target.qzk", source_.Folder()};
  // Built from source_, so it must stay declared after it.
  ZmoRef<QoxReal> w_ = Length(source_, L"w", L"5");
};

TEST_F(DerivedParameters, TakeAFreeNameAndFollowTheSourceUntilTheLinkIsBroken) {
  // The target already uses w and w_1, so the derived parameter has to settle on w_2.
  Length(target_, L"w", L"1");
  Length(target_, L"w_1", L"2");
  TestDerive derive = DeriveW();
  const auto derived = derive.TargetOf<QoxReal>(w_);
  ASSERT_TRUE(derived);
  const auto twice = Length(target_, L"twice", L"2 * w_2");
  // Repeated recomputes must not count the parameter's own name as taken and move on to w_3.
  for (int compute = 0; compute < 3; ++compute) {
    derive.Collector()->SetOutOfDate();
    EXPECT_TRUE(target_.Recompute().Succeeded());
    EXPECT_EQ(derived->GetName(), L"w_2");
  }
  EXPECT_EQ(derived->GetValue(), 5);
  // While the link stands, the source decides the value, so an expression of the target's own is
  // refused.
  EXPECT_TRUE(derived->SetExpression(L"6").IsError());
  EXPECT_EQ(QoxDerivedPartUtil::FindFolderOfParameter(derived), derive.Collector());

  ReloadBoth();
  SetSource(7);
  EXPECT_EQ(derived->GetValue(), 7);
  EXPECT_EQ(twice->GetValue(), 14);

  // Breaking the link freezes the last value. The source goes on to 9, but the copy stays at 7,
  // turns into a user parameter and accepts expressions.
  ASSERT_TRUE(derive.Copier()->BreakLink().Succeeded());
  SetSource(9);
  EXPECT_EQ(derived->GetValue(), 7);
  EXPECT_FALSE(QoxDerivedPartUtil::IsDerivedParameter(derived));
  EXPECT_TRUE(derived->IsUserParameter());
  EXPECT_TRUE(derived->SetExpression(L"6").Succeeded());
}

TEST_F(DerivedParameters, KeepTheSourcesUnitAndFollowItsNameAndAttributes) {
  QoxUnitManager::LookupUnitManager(w_).SetCurrentUnitSystem(
      {.length = QoxLengthUnit::kMillimeter});
  const auto comment = Zmo::New<QoxRealCommentAttribute>(w_, w_, L"across");
  Zmo::New<QoxFormatExportParamAttribute>(w_, w_)->SetFormat({.decimals = 1});
  const auto derived = DeriveW().TargetOf<QoxReal>(w_);
  ASSERT_TRUE(derived);
  // The 5 is stored in centimetres. Shown in the source's millimetres it reads 50 mm.
  EXPECT_EQ(derived->GetDisplayValue(), L"50 mm");
  EXPECT_EQ(derived->FindAttribute<QoxRealCommentAttribute>()->GetString(), L"across");
  const auto format = derived->FindAttribute<QoxFormatExportParamAttribute>();
  EXPECT_EQ(format->GetFormat().decimals, 1);

  // An attribute marked as overriding no longer depends on the source. Both source attributes are
  // deleted below: the comment disappears from the copy, while the format stays.
  format->SetLinkedStatus(QoxFormatExportParamAttribute::kOverridesSource);
  w_->DeleteAttribute(comment);
  w_->DeleteAttribute(w_->FindAttribute<QoxFormatExportParamAttribute>());
  ASSERT_TRUE(w_->SetName(L"width"));
  (void)source_.Recompute();
  (void)target_.Recompute();
  EXPECT_EQ(derived->GetName(), L"width");
  EXPECT_FALSE(derived->FindAttribute<QoxRealCommentAttribute>());
  EXPECT_TRUE(format);
}

TEST_F(DerivedParameters, FollowTheSourcesCommentAndFormatWhenNothingElseChanges) {
  const TestDerive derive = DeriveW();
  const auto derived = derive.TargetOf<QoxReal>(w_);
  ASSERT_TRUE(derived);
  using Comment = QoxRealCommentAttribute;
  using Format = QoxFormatExportParamAttribute;
  const auto comment_of = [](const ZmoRef<QoxReal>& real) {
    const auto comment = real->FindAttribute<Comment>();
    return comment ? comment->GetString() : L"(none)";
  };
  const auto decimals_of = [](const ZmoRef<QoxReal>& real) {
    const auto format = real->FindAttribute<Format>();
    return format ? format->GetFormat().decimals : -1;
  };
  // Each step starts from what the last one left, so their order matters: an attribute is added,
  // changed and then removed. A count of -1 stands for no format at all.
  const struct {
    const char* change;
    std::function<void()> make;
    const wchar_t* comment;
    int decimals;
  } steps[] = {
      {"comment added", [&] { Zmo::New<Comment>(w_, w_, L"across"); }, L"across", -1},
      {"comment changed", [&] { w_->FindAttribute<Comment>()->SetString(L"along"); }, L"along", -1},
      {"comment removed", [&] { w_->DeleteAttribute(w_->FindAttribute<Comment>()); }, L"(none)",
       -1},
      {"format added", [&] { Zmo::New<Format>(w_, w_)->SetFormat({.decimals = 1}); }, L"(none)", 1},
      {"format changed", [&] { w_->FindAttribute<Format>()->SetFormat({.decimals = 2}); },
       L"(none)", 2},
      {"format removed", [&] { w_->DeleteAttribute(w_->FindAttribute<Format>()); }, L"(none)", -1}};
  for (const auto& [change, make, comment, decimals] : steps) {
    SCOPED_TRACE(change);
    make();
    EXPECT_TRUE(source_.Recompute().Succeeded());
    // The value of w never changes here, so the attribute alone has to put the derive out of date.
    // Otherwise the recompute would have no reason to copy it.
    EXPECT_TRUE(derive.Collector()->IsOutOfDate());
    EXPECT_TRUE(target_.Recompute().Succeeded());
    EXPECT_EQ(comment_of(derived), comment);
    EXPECT_EQ(decimals_of(derived), decimals);
    ReloadBoth();
    EXPECT_EQ(comment_of(derived), comment);
  }
}

TEST_F(DerivedParameters, StayTheSameWhenTheSourceFilesThemElsewhere) {
  const TestDerive derive = DeriveW();
  const auto derived = derive.TargetOf<QoxReal>(w_);
  // Switching this flag moves the parameter to another group in the source. The derived node has
  // to remain the same object, or whatever refers to it in the target would lose it.
  w_->SetFlag(QoxParameterFlag::kUser);
  SetSource(6);
  ASSERT_TRUE(derived);
  EXPECT_EQ(derive.TargetOf(w_), derived);
  w_->UnsetFlag(QoxParameterFlag::kUser);
  SetSource(8);
  ASSERT_TRUE(derived);
  EXPECT_EQ(derived->GetValue(), 8);
}

TEST_F(DerivedParameters, OfASourceThatWasNeverSavedAgainAreStillShared) {
  EXPECT_TRUE(source_.Recompute().Succeeded());
  // The source is saved before the derive exists and closed later without another save. The file
  // that is reopened therefore knows nothing of what happened to the source since, and the link
  // still has to work.
  source_.Save();
  const TestDerive derive = DeriveW();
  target_.Save();
  target_.Close();
  source_.Close();
  source_.Document();
  w_->EditValue(7);
  EXPECT_TRUE(source_.Recompute().Succeeded());
  EXPECT_TRUE(target_.Recompute().Succeeded());
  EXPECT_EQ(derive.TargetOf<QoxReal>(w_)->GetValue(), 7);
}

TEST_F(DerivedParameters, ThatAreInUseOutlastTheirSourceAsOrdinaryOnes) {
  const TestDerive derive = DeriveW();
  const auto derived = derive.TargetOf<QoxReal>(w_);
  // This expression uses the derived w, which is what keeps w alive when its source is deleted.
  const auto twice = Length(target_, L"twice", L"2 * w");
  QoxFeatureUtil::DeleteNodes({w_});
  EXPECT_TRUE(source_.Recompute().Succeeded());
  EXPECT_TRUE(target_.Recompute().Succeeded());
  ReloadBoth();
  // With no source left, the copy can be edited like an ordinary parameter, and its dependent
  // follows: 2 * 6 = 12.
  ASSERT_TRUE(derived->SetExpression(L"6").Succeeded());
  EXPECT_TRUE(target_.Recompute().Succeeded());
  EXPECT_EQ(twice->GetValue(), 12);
}

TEST_F(DerivedParameters, CanScaleTheirOwnDerive) {
  source_.Box({0, 0, 0}, {1, 1, 1});
  const auto factor = source_.New<QoxReal>(2.0);
  factor->SetFlag(QoxParameterFlag::kUser);
  factor->SetName(L"factor");
  EXPECT_TRUE(source_.Recompute().Succeeded());
  TestDerive derive(target_, source_, [&](auto& root) { Include(root, factor); });
  // The scale is set in a second step, because the name factor exists in the target only after the
  // first derive has brought it in.
  derive.Edit([](auto& root) { root.SetScaleExpression(L"factor"); });
  EXPECT_TRUE(target_.Result().Succeeded());
  const auto solid = target_.Part()->GetStoredSolidBody();
  // The unit cube scaled by 2 has a volume of 8. A factor of 3 makes it 27.
  EXPECT_TRUE(HasFigures(solid, 8));

  factor->EditValue(3);
  EXPECT_TRUE(source_.Recompute().Succeeded());
  EXPECT_TRUE(target_.Recompute().Succeeded());
  EXPECT_TRUE(IsStableSolid(target_, solid, 27));
}

TEST_F(DerivedParameters, CanBeLinkedAloneAddedLaterAndDropped) {
  const auto h = Length(source_, L"h", L"w + 1");
  const auto copier = Link({w_});
  // The list passed is the complete set wanted, so w is named again along with the new h.
  copier->SyncParametersMap({w_, h});
  EXPECT_TRUE(target_.Recompute().Succeeded());
  const auto derived_w = copier->GetDerivedNode(w_);
  const auto derived_h = copier->GetDerivedNode(h);
  ASSERT_TRUE(derived_w && derived_h);
  EXPECT_TRUE(derived_h->IsHealthy());
  EXPECT_EQ(copier->GetSourceNode(derived_h), h);

  // Gives h a user in the target, which decides its fate when the list is emptied below.
  Length(target_, L"user", L"h");
  ReloadBoth();
  SetSource(7);
  EXPECT_EQ(derived_h->GetValue(), 8);

  // An empty list drops both links. The unused w is deleted and its reference turns false, whereas
  // h, still in use, stays at 8 although the source's h moves on to 10.
  copier->SyncParametersMap({});
  SetSource(9);
  EXPECT_FALSE(derived_w);
  EXPECT_EQ(derived_h->GetValue(), 8);
  EXPECT_FALSE(derived_h->IsFixed());
}

TEST_F(DerivedParameters, ThatTheSourceWithdrawsArePatientsUnderOneError) {
  const auto h = Length(source_, L"h", L"1");
  const auto copier = Link({w_, h});
  SvxExport::Get()->Withdraw(w_);
  SvxExport::Get()->Withdraw(h);
  {
    // Collects the messages raised while it is in scope, so it has to exist before the recompute.
    // Two withdrawn parameters must give one message, not one each.
    const WyxResultMessageParent heard;
    EXPECT_TRUE(target_.Recompute().Succeeded());
    ASSERT_EQ(heard.Messages().size(), 1u);
    EXPECT_EQ(heard.Messages()[0]->Code(), 0xE03801F5);
  }
  for (const auto& derived : copier->GetParameters(DerivedSide::kTarget))
    EXPECT_TRUE(WyxHospital::HasDiagnosis<QoxDiagDerivedSourceMissingFailure>(derived));

  // Exporting one of the two again heals that copy alone.
  SvxExport::Get()->Export(w_);
  (void)target_.Recompute();
  EXPECT_TRUE(copier->GetDerivedNode(w_)->IsHealthy());
  EXPECT_TRUE(copier->GetDerivedNode(h)->IsSick());
}

}  // namespace
