/*
 * Saves and reloads a part whose two parameters carry different attributes, and checks that each
 * attribute comes back on its own parameter and not on the other.
 */
#include "module/derive/documents/derive_attributes.h"
#include "platform/model/parameters/real.h"
#include "tests/support/test_part.h"

namespace {

TEST(DeriveAttributes, KeepTheirMarkAndAllBitsOfTheChecksumThroughAReload) {
  TestPart part;
  const auto helped = part.New<QoxReal>(1.0);
  const auto checked = part.New<QoxReal>(2.0);
  Zmo::New<QoxDeriveHelperAttribute>(helped, helped);
  // The sum has all 32 bits set, so one cut to 16 bits would return as 0xFFFF.
  Zmo::New<QoxSketch3dSourceCheckSumAttribute>(checked, checked, 0xFFFFFFFFu);
  part.SaveAndReload();

  EXPECT_TRUE(helped->FindAttribute<QoxDeriveHelperAttribute>());
  EXPECT_FALSE(helped->FindAttribute<QoxSketch3dSourceCheckSumAttribute>());
  const auto sum = checked->FindAttribute<QoxSketch3dSourceCheckSumAttribute>();
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->GetCheckSum(), 0xFFFFFFFFu);
  EXPECT_FALSE(checked->FindAttribute<QoxDeriveHelperAttribute>());
}

}  // namespace
