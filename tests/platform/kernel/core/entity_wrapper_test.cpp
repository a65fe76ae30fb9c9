#include "platform/kernel/entity_wrapper.h"

#include <fstream>

#include "platform/kernel/marks.h"
#include "platform/storage/clone_commander.h"
#include "platform/storage/database.h"
#include "platform/storage/fields.h"
#include "tests/support/solids.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace solids;

ObxBODY Plate() {
  const ObxBODY plate = Box({0, 0, 0}, {9, 3, 1});
  for (const double x : {1.5, 4.5, 7.5})
    EXPECT_TRUE(Ok(obx::subtract(Cylinder({x, 1.5, -1}, 1, 3), plate)));
  obx::set_mark(FaceAt(plate, {4.5, 1.5, 0.5}), "bore", L"H7");
  return plate;
}

ZmoRef<ZmoKernelEntityWrapper> Keep(ZmoDatabase& document, const ObxBODY& body) {
  const auto wrapper = Zmo::New<ZmoKernelEntityWrapper>(document.MainSegment());
  wrapper->SetEntity(body);
  return wrapper;
}

std::string SavedBytes(ZmoDatabase& document, const std::filesystem::path& path) {
  EXPECT_TRUE(Ok(document.Save(path.wstring())));
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(StoredBody, ComesBackWithItsIdsAndAttributesAndSavesToTheSameBytes) {
  const TempFolder folder;
  ZmoDatabase document;
  const ObxBODY plate = Plate();
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::rotation(0.3, {1, 2, 3}), plate)));
  Keep(document, plate)->SetType(Gyx::BodyType::kSurface);
  Keep(document, obx::make_empty_body({}));
  Keep(document, {});
  const std::string bytes = SavedBytes(document, folder / "a");
  ASSERT_TRUE(Ok(obx::unite(Box({0, 0, 0}, {2, 2, 2}), Copy(plate))));
  EXPECT_TRUE(SavedBytes(document, folder / "a") == bytes);

  ZmoDatabase reopened;
  ASSERT_TRUE(Ok(reopened.Load((folder / "a").wstring())));
  const auto wrappers = reopened.MainSegment()->ObjectsOf<ZmoKernelEntityWrapper>();
  const ObxBODY loaded = wrappers[0]->GetEntity();
  EXPECT_TRUE(IsSolid(loaded, Volume(plate), 9));
  for (const ObxENTITY& entity : obx::get_all_entities(plate)) {
    const ObxENTITY twin = obx::find_entity(loaded, entity.Id());
    EXPECT_EQ(Middle(twin), Middle(entity));
    EXPECT_EQ(obx::find_mark(twin, "bore"), obx::find_mark(entity, "bore"));
  }
  EXPECT_EQ(wrappers[0]->GetType(), Gyx::BodyType::kSurface);
  EXPECT_EQ(obx::GetEntityZmoSegment(loaded), reopened.MainSegment());
  EXPECT_TRUE(obx::is_empty_body(wrappers[1]->GetEntity()));
  EXPECT_TRUE(wrappers[2]->GetEntity().IsNULL());
  EXPECT_TRUE(SavedBytes(reopened, folder / "a") == bytes);
}

TEST(StoredBody, CopiesShareTheirGeometryEvenWhenMirrored) {
  const TempFolder folder;
  ZmoDatabase document;
  const ObxBODY plate = Plate();
  Keep(document, plate);
  const size_t one = SavedBytes(document, folder / "a").size();
  for (int i = 0; i < 100; ++i) {
    const ObxBODY copy = Copy(plate);
    ASSERT_TRUE(
        Ok(obx::transform_body(ZuGeMatrix3d::scaling(i % 2 ? -1 : 1, {10.0 * i, 0, 0}), copy)));
    Keep(document, copy);
  }
  EXPECT_LT(SavedBytes(document, folder / "a").size(), 8 * one);
}

// Between them, lines, conics, Bézier curves, B-splines, trimmed curves, every elementary surface,
// extrusions, revolutions, B-spline and trimmed surfaces, and placed sub-shapes.
TEST(StoredBody, ModelsOfEveryKindOfGeometryComeBack) {
  const TempFolder folder;
  for (const char* name :
       {"occ/Bottom.brep", "occ/Motor-c.brep", "occ/Propeller.rle", "occ/Pump_Nut.brep"}) {
    SCOPED_TRACE(name);
    const ObxBODY model = SampleModel(name);
    ZmoDatabase document;
    Keep(document, model);
    ASSERT_TRUE(Ok(document.Save((folder / "a").wstring())));
    ZmoDatabase reopened;
    ASSERT_TRUE(Ok(reopened.Load((folder / "a").wstring())));
    const ObxBODY loaded =
        reopened.MainSegment()->ObjectsOf<ZmoKernelEntityWrapper>()[0]->GetEntity();
    EXPECT_EQ(obx::get_all_faces(loaded).size(), obx::get_all_faces(model).size());
    EXPECT_EQ(obx::get_all_edges(loaded).size(), obx::get_all_edges(model).size());
  }
}

TEST(StoredBody, AClonedWrapperHoldsABodyOfItsOwn) {
  ZmoDatabase source, target;
  const ObxBODY body = Box({0, 0, 0}, {1, 2, 3});
  const auto clone =
      ZmoCast<ZmoKernelEntityWrapper>(Zmo::CloneInto(Keep(source, body), target.MainSegment()));
  obx::delete_entity(body);
  EXPECT_TRUE(IsSolid(clone->GetEntity(), 6, 6));
  EXPECT_EQ(obx::GetEntityZmoSegment(clone->GetEntity()), target.MainSegment());
}

}  // namespace
