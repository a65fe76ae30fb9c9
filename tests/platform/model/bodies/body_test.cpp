/*
 * Checks that a body's use and type outlive a save and reload, and that a record laid as revision
 * 0, which has no field for the use, reads back with the use kModel while the type it does store
 * is kept.
 */
#include "platform/model/bodies/body.h"

#include "tests/support/old_records.h"
#include "tests/support/test_part.h"

namespace {

TEST(Body, KeepsItsUseAndReadsTheBodiesOfOlderFilesAsTheModels) {
  TestPart part;
  const auto body = part.New<QoxBody>(Gyx::BodyType::kSurface);
  body->SetUse(Gyx::BodyUse::kReference);
  part.SaveAndReload();
  EXPECT_EQ(body->GetUse(), Gyx::BodyUse::kReference);
  EXPECT_EQ(body->GetType(), Gyx::BodyType::kSurface);

  // Revision 0 stored the type, whether a feature wrote the body, and its kernel bodies.
  const auto laid = [](QoxBody& old, ZmoStream& out) {
    OldRecord(out).U32(static_cast<uint32_t>(old.GetType())).Bool(false).VectorHead(0);
  };
  part.SaveAndReload(ZmoSaveOptions().LayRecord<QoxBody>(0, laid));
  EXPECT_EQ(body->GetUse(), Gyx::BodyUse::kModel);
  EXPECT_EQ(body->GetType(), Gyx::BodyType::kSurface);
}

}  // namespace
