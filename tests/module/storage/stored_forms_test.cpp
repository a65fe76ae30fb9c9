// What the stored forms of derives leave out of a clone, and what damage they load over.
#include <gmock/gmock.h>

#include "module/derive/documents/derived_part.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/parameters/parameter_copier.h"
#include "platform/base/text.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/storage/clone_commander.h"
#include "platform/storage/database.h"
#include "tests/support/temp_folder.h"

namespace {

// Makes the object through its meta class in the main segment, which is also where the clone below
// is put.
template <typename T>
ZmoRef<T> Made(ZmoDatabase& database) {
  return ZmoCast<T>(ZmoMeta<T>::Get()->New(database.MainSegment()));
}

TEST(StoredForms, ACloneOfABodyOccurrenceKeyFollowsItsOccurrenceInPlaceOfACustomTransform) {
  ZmoDatabase database;
  const auto key = Made<QoxBodyOccFeatKeyBuilder>(database);
  key->SetCustomTransform(ZuGeMatrix3d::translation({0, 0, 5}));
  key->SetCol(L"Blue", true);
  // The colour and its override flag are carried over to the clone, while the custom transform is
  // left out. The last check makes sure that cloning did not clear it on the source as well.
  const auto twin = ZmoCast<QoxBodyOccFeatKeyBuilder>(Zmo::CloneInto(key, database.MainSegment()));
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->GetCol(), L"Blue");
  EXPECT_TRUE(twin->IsAssyColOverride());
  EXPECT_EQ(twin->GetCustomTransform(), nullptr);
  EXPECT_NE(key->GetCustomTransform(), nullptr);
}

// Each copier's root entity names the other copier: the check of their common base finds that.
TEST(StoredForms, AParameterCopierLoadsOverDamageThatItsBaseFinds) {
  const TempFolder folder;
  const std::wstring path = Wyx::FromFilePath(folder / "damaged.qzk");
  for (const bool with_part_copier : {false, true}) {
    // Both databases are new on each pass, so the second load cannot see objects of the first;
    // only the file at the path is written over.
    ZmoDatabase database, loaded;
    const auto parameters = Made<QoxDerivedParameterCopier>(database);
    const auto part = Made<QoxDerivedPartCopier>(database);
    database.SetRoot(parameters);
    const auto foreign = Zmo::New<QoxMultiDerivedEnt>(database.MainSegment(), part);
    parameters->SetRootEnt(foreign);
    // The parameter copier's root entity now names the part copier. This damage is present on both
    // passes, and on the first it is the only damage, so the load has to succeed in spite of it.
    foreign->SetCopier(part);
    if (with_part_copier) {
      const auto other = Zmo::New<QoxMultiDerivedEnt>(database.MainSegment(), parameters);
      part->SetRootEnt(other);
      other->SetCopier(parameters);
    }
    ASSERT_TRUE(database.Save(path).Succeeded());
    const WyxResult result = loaded.Load(path);
    if (with_part_copier) {
      // The first pass shows that the parameter copier's damage alone is let through, so this
      // refusal comes from what the second pass adds: a part copier whose root entity names the
      // parameter copier.
      EXPECT_THAT(result.Text(), testing::HasSubstr(L"A derive holds the objects of another."));
    } else {
      EXPECT_TRUE(result.Succeeded()) << Wyx::ToUtf8(result.Text());
    }
  }
}

}  // namespace
