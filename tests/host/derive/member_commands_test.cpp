/*
 * Derives single members of a part family with tvqo and checks which row of the table the
 * resulting part follows. The fixture saves a family whose box length comes from the parameter L,
 * so that the volume of a derived part, 600 times L, tells which value was used. Tests that change
 * the table open the family in this process, save it and close it before running the next command.
 */
#include <gmock/gmock.h>

#include "platform/model/compute/engine.h"
#include "platform/model/families/family_table.h"
#include "platform/model/parameters/real.h"
#include "platform/model/units/unit_util.h"
#include "tests/support/program.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

QoxDeselRow Row(std::initializer_list<const wchar_t*> cells) {
  QoxDeselRow row;
  for (const wchar_t* cell : cells) row.emplace_back(cell);
  return row;
}

// A box L×20×30 with L = 10, whose member Long has L = 25.
class MemberCommands : public testing::Test {
 protected:
  // Builds a 20 × 30 rectangle on a plane facing X and extrudes it by L. The members are Long,
  // with L = 25, and Short, with L = 4. The family is closed at the end so that the commands work
  // from the saved file.
  void SetUp() override {
    ZmoRef<QoxReal> l;
    ASSERT_TRUE(QoxUnitUtil::CreateRealAndEqn(L"10", family_.Fragment(), kQoxDistance, L"L", l)
                    .Succeeded());
    const ZuGePlane end({0, 0, 0}, ZuGeVector3d::kXAxis);
    const auto box =
        sketches::Extrude(sketches::Rectangle(family_.Part(), {0, 0}, {20, 30}, end), 10);
    ASSERT_TRUE(box->GetState<QoxReal>(QoxExtrusion::kDistance)->SetExpression(L"L").IsOk());
    const auto table = family_.New<QoxDeselTable>(Row({L"L"}));
    table->SetMember(L"Long", Row({L"25"}));
    table->SetMember(L"Short", Row({L"4"}));
    ASSERT_TRUE(family_.Recompute().Succeeded());
    family_.Save();
    family_.Close();
  }
  static std::vector<long> Volumes(const fs::path& file) {
    NlxDocument* document = nullptr;
    std::vector<long> volumes;
    // A file that does not open yields no volumes, so the comparison fails and the test goes on.
    if (!NlxDocument::Open(file.wstring(), document).IsOk()) return volumes;
    for (const auto& body : ZmoCast<QoxPart>(document->GetComponent())->GetBodies())
      volumes.push_back(std::lround(solids::Volume(body->GetModelerBody())));
    NlxDocument::CloseAll();
    return volumes;
  }

  TestPart family_{"Family.qzk"};
  fs::path family_file_ = family_.Path();
  fs::path target_file_ = *family_.Folder() / "Member.qzk";
};

TEST_F(MemberCommands, DeriveOneMemberAndShowTheMembers) {
  const std::string family_bytes = ReadWholeFile(family_file_);
  const ProgramRun run = RunTvqo({"derive", family_file_, "--member", "Long", "-o", target_file_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Derived member Long of "));
  EXPECT_THAT(run.err, Not(HasSubstr("warning")));
  // 25 × 20 × 30 = 15000. The family's bytes are compared afterwards because computing a member
  // must not leave its values in the family's file.
  EXPECT_THAT(Volumes(target_file_), ElementsAre(15000));
  EXPECT_EQ(ReadWholeFile(family_file_), family_bytes);

  const ProgramRun shown = RunTvqo({"show", family_file_});
  EXPECT_THAT(shown.out, HasSubstr("Members (2):"));
  EXPECT_THAT(shown.out, HasSubstr("Long: L 25"));
  EXPECT_THAT(shown.out, HasSubstr("Short: L 4"));
}

TEST_F(MemberCommands, AMemberThatCannotBeMadeIsDerivedWithAWarning) {
  NlxDocument* document = nullptr;
  ASSERT_TRUE(NlxDocument::Open(family_file_.wstring(), document).IsOk());
  const auto family = ZmoCast<QoxPart>(document->GetComponent());
  // Q is no parameter of this family, so the expression in Short's cell cannot be worked out. The
  // change is saved without a recompute.
  ASSERT_TRUE(QoxDeselTable::ActiveOf(family)->SetCell(L"Short", L"L", L"Q + 1"));
  ASSERT_TRUE(document->Save().IsOk());
  NlxDocument::CloseAll();

  const ProgramRun run = RunTvqo({"derive", family_file_, "--member", "Short", "-o", target_file_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("warning: the member Short of "));
  EXPECT_THAT(run.err, HasSubstr("could not be made from its row"));
  // The part is still written, with the family's own length: 10 × 20 × 30 = 6000, where Short's
  // row would have given 2400.
  EXPECT_THAT(Volumes(target_file_), ElementsAre(6000));
}

TEST_F(MemberCommands, DerivingAnotherMemberIntoThePartTakesItsRow) {
  ASSERT_EQ(RunTvqo({"derive", family_file_, "--member", "Long", "-o", target_file_}).status, 0);
  const ProgramRun run = RunTvqo({"derive", family_file_, "--member", "Short", "-o", target_file_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Derived member Short of "));
  // One body of 4 × 20 × 30 = 2400 shows that Short took the place of Long. Had it been added
  // beside it, the 15000 would still be listed.
  EXPECT_THAT(Volumes(target_file_), ElementsAre(2400));
}

TEST_F(MemberCommands, AnUpdateFollowsTheMembersRowInTheFamily) {
  ASSERT_EQ(RunTvqo({"derive", family_file_, "--member", "Long", "-o", target_file_}).status, 0);
  NlxDocument* document = nullptr;
  ASSERT_TRUE(NlxDocument::Open(family_file_.wstring(), document).IsOk());
  const auto family = ZmoCast<QoxPart>(document->GetComponent());
  ASSERT_TRUE(QoxDeselTable::ActiveOf(family)->SetCell(L"Long", L"L", L"30"));
  // The family is recomputed and saved before it is closed, so the update finds the changed row on
  // disk.
  ASSERT_TRUE(QoxComputeEngine::Recompute(family->GetFragment()).Succeeded());
  ASSERT_TRUE(document->Save().IsOk());
  NlxDocument::CloseAll();

  const ProgramRun run = RunTvqo({"update", target_file_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Updated "));
  // 30 × 20 × 30 = 18000. The second update then has nothing left to do, which shows that the
  // first one recorded the state it brought the part to.
  EXPECT_THAT(Volumes(target_file_), ElementsAre(18000));
  EXPECT_THAT(RunTvqo({"update", target_file_}).out, HasSubstr("is up to date"));
}

TEST_F(MemberCommands, AMemberThatDoesNotExistIsRefusedByName) {
  const ProgramRun run = RunTvqo({"derive", family_file_, "--member", "Huge", "-o", target_file_});
  EXPECT_NE(run.status, 0);
  EXPECT_THAT(run.err, HasSubstr("no member \"Huge\""));
  // The member's name is refused before a target is made.
  EXPECT_FALSE(fs::exists(target_file_));
}

}  // namespace
