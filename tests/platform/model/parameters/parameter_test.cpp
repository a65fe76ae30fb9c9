/*
 * Checks named parameters driven by equations, from creation through renames, unit changes,
 * failures and reloads. Length creates them from text, Recompute brings dependents up to date, and
 * Find looks them up by name, as the tests do after Reload has closed and reopened the document.
 * Values are compared in centimetres.
 */
#include <gtest/gtest.h>

#include "platform/model/compute/engine.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "platform/model/parameters/equation.h"
#include "platform/model/units/unit_manager.h"
#include "platform/model/units/unit_util.h"
#include "platform/storage/transaction.h"
#include "tests/support/temp_folder.h"

namespace {

class Parameters : public testing::Test {
 protected:
  ~Parameters() override { NlxDocument::CloseAll(); }

  ZmoRef<QoxFragment> Fragment() const { return document_->GetComponent()->GetFragment(); }
  ZmoRef<QoxReal> Find(const std::wstring& name) const {
    return ZmoCast<QoxReal>(Fragment()->Variables().Find(name));
  }
  // The status is dropped on purpose: a refused name or text shows as a null result.
  ZmoRef<QoxReal> Length(const std::wstring& name, const std::wstring& text) const {
    ZmoRef<QoxReal> real;
    (void)QoxUnitUtil::CreateRealAndEqn(text, Fragment(), kQoxDistance, name, real);
    return real;
  }
  bool Recompute() const { return QoxComputeEngine::Recompute(Fragment()).Succeeded(); }
  void Reload() {
    ASSERT_TRUE(document_->Save().Succeeded());
    NlxDocument::CloseAll();
    ASSERT_TRUE(NlxDocument::Open(path_, document_).Succeeded());
  }

  TempFolder folder_;
  std::wstring path_ = (folder_ / "part.qzk").wstring();
  NlxDocument* document_ = &NlxDocument::New<QoxPart>(path_);
};

TEST_F(Parameters, FollowTheirEquationsThroughRenamesAChangeOfUnitsAndAReload) {
  QoxUnitManager::LookupUnitManager(Fragment())
      .SetCurrentUnitSystem({.length = QoxLengthUnit::kMillimeter});
  Length(L"w", L"50");
  const auto depth = Length(L"depth", L"1");
  Length(L"h", L"2 * w + 10");
  ASSERT_TRUE(depth->SetExpression(L"h - w").Succeeded());
  // With w at 50 mm, h is 2 * 50 + 10 = 110 mm, so h - w is 60 mm, or 6 cm.
  EXPECT_DOUBLE_EQ(depth->GetValue(), 6);

  ASSERT_TRUE(Find(L"w")->SetName(L"width"));
  QoxUnitManager::LookupUnitManager(Fragment())
      .SetCurrentUnitSystem({.length = QoxLengthUnit::kInch});
  Reload();
  EXPECT_EQ(Find(L"h")->GetExpression(), L"2 * width + 10");

  ASSERT_TRUE(Find(L"width")->SetExpression(L"1").Succeeded());
  EXPECT_TRUE(Recompute());
  // The 10 in h stays in millimetres although the unit is now the inch: h = 2 * 2.54 + 1 = 6.08
  // cm, less 2.54 gives 3.54.
  EXPECT_DOUBLE_EQ(Find(L"depth")->GetValue(), 3.54);
  EXPECT_EQ(Find(L"width")->GetDisplayValue(), L"1 in");
}

TEST_F(Parameters, RefuseCyclesAndBadNamesAndStayAsTheyWere) {
  const auto a = Length(L"a", L"1");
  Length(L"b", L"a + 1");
  Length(L"c", L"b + 1");
  const size_t nodes = Fragment()->GetNodes().size();

  // The first two texts close a circle, directly and through c and b; the others name no parameter
  // or give an angle.
  for (const wchar_t* text : {L"a", L"c / 2", L"nothing", L"3 deg"})
    EXPECT_TRUE(a->SetExpression(text).IsError());
  for (const wchar_t* name : {L"b", L"mm", L"sin", L"PI", L"2x", L"a b"}) {
    EXPECT_FALSE(a->SetName(name));
    EXPECT_FALSE(Length(name, L"a + 1"));
  }
  EXPECT_EQ(a->GetValue(), 1);
  EXPECT_EQ(Find(L"a"), a);
  EXPECT_EQ(Fragment()->GetNodes().size(), nodes);
}

TEST_F(Parameters, KeepTheirLastValueAndADiagnosisWhileTheirEquationFails) {
  const auto a = Length(L"a", L"2");
  Length(L"b", L"12 cm^2 / a");
  // A zero divisor makes b fail, yet b keeps 12 / 2 = 6, and its diagnosis is stored with the
  // document.
  a->EditValue(0);
  EXPECT_FALSE(Recompute());
  Reload();
  EXPECT_TRUE(Find(L"b")->IsSick());
  EXPECT_TRUE(WyxHospital::IsPatient(Find(L"b")));
  EXPECT_EQ(Find(L"b")->GetValue(), 6);

  Find(L"a")->EditValue(3);
  EXPECT_TRUE(Recompute());
  EXPECT_FALSE(WyxHospital::IsPatient(Find(L"b")));
  EXPECT_EQ(Find(L"b")->GetValue(), 4);

  ZmoTransaction deletion;
  Zmo::Destroy(Find(L"a"));
  EXPECT_FALSE(Recompute());
  EXPECT_TRUE(Find(L"b")->IsSick());
  // Aborting brings back a and also the healthy state of b, with no recompute in between.
  deletion.Abort();
  EXPECT_TRUE(Find(L"a"));
  EXPECT_TRUE(Find(L"b")->IsHealthy());
}

}  // namespace
