/*
 * Checks that a part derived from one member of a family shows that member's flat pattern and not
 * the family's. The family is built with its length tied to a parameter, given a table with one
 * member, recomputed, flattened and saved. Then tvqo derives the member into a file of its own,
 * and the text of its show command is compared for both files.
 */
#include <gmock/gmock.h>

#include "platform/model/families/family_table.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/model/parameters/real.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/flat_pattern_util.h"
#include "tests/support/program.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using testing::HasSubstr;
using testing::Not;

QoxDeselRow Row(std::initializer_list<const wchar_t*> cells) {
  QoxDeselRow row;
  for (const wchar_t* cell : cells) row.emplace_back(cell);
  return row;
}

// A plate L × 20 × 2 with L = 10 lies flat on its bottom face; its member Long has L = 25, and the
// part that derives Long shows Long's flat pattern, 25 × 20 × 2.
TEST(FlatPatternShow, AMembersPartShowsTheMembersFlatPattern) {
  TestPart family("Plate.qzk");
  ZmoRef<QoxReal> l;
  ASSERT_TRUE(
      QoxUnitUtil::CreateRealAndEqn(L"10", family.Fragment(), kQoxDistance, L"L", l).Succeeded());
  // The plane is spanned by Y and Z, so the 20 × 2 rectangle is the plate's end and the extrusion
  // runs along X. The length is thereby the one size that L controls.
  const ZuGePlane end({0, 0, 0}, ZuGeVector3d::kYAxis, ZuGeVector3d::kZAxis);
  const auto sweep =
      sketches::Extrude(sketches::Rectangle(family.Part(), {0, 0}, {20, 2}, end), 10);
  // The distance was drawn as 10, the value of L, so tying it to L changes no geometry yet. From
  // here on a member's L sets the length.
  ASSERT_TRUE(sweep->GetState<QoxReal>(QoxExtrusion::kDistance)->SetExpression(L"L").IsOk());
  family.New<QoxDeselTable>(Row({L"L"}))->SetMember(L"Long", Row({L"25"}));
  ASSERT_TRUE(family.Recompute().Succeeded());
  ZmoRef<QoxFlatPattern> flat_pattern;
  ASSERT_TRUE(SvxFlatPatternUtil::Get()
                  ->CreateFlatPattern(
                      family.Part(),
                      solids::FaceAt(QoxExtrusion::BodyOf(sweep)->GetModelerBody(), {5, 10, 0}), {},
                      flat_pattern)
                  .Succeeded());
  family.Save();
  const std::filesystem::path family_file = family.Path();
  const std::filesystem::path member_file = *family.Folder() / "Long.qzk";
  family.Close();

  const ProgramRun derived =
      RunTvqo({"derive", family_file, "--member", "Long", "-o", member_file});
  ASSERT_EQ(derived.status, 0) << derived.err;
  const ProgramRun shown = RunTvqo({"show", member_file});
  ASSERT_EQ(shown.status, 0) << shown.err;
  std::cerr << shown.out;
  // Computing the member has left the family as it was.
  EXPECT_THAT(shown.out, Not(HasSubstr("[out of date]")));
  // A volume of 25 × 20 × 2 = 1000 shows that the member's length was used, as the family's own
  // plate would give 10 × 20 × 2 = 400.
  EXPECT_THAT(
      shown.out,
      HasSubstr("  Flat pattern of Long:\n    = Solid1: volume 1000 cm³, 6 faces, valid\n"));
  EXPECT_THAT(RunTvqo({"show", family_file}).out, HasSubstr("Flat pattern:\n"));
}

}  // namespace
