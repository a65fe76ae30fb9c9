/*
 * Puts kernel bodies into wrappers in a document, saves it, loads the file into a second database
 * and compares what comes back with the original. Bodies go in through Keep, and the tests index
 * the reloaded wrappers in the order in which they were kept, so adding or moving a Keep call
 * shifts the indices. SavedBytes gives the file as a string, which shows whether saving again, or
 * saving after a load, changes anything. Two tests feed in damaged shapes, and the last clones a
 * wrapper between databases without a file.
 */
#include "platform/kernel/entity_wrapper.h"

#include <fstream>
#include <numbers>

#include "platform/kernel/boolean.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"
#include "platform/storage/clone_commander.h"
#include "platform/storage/database.h"
#include "platform/storage/fields.h"
#include "platform/storage/internal/document_file.h"
#include "tests/support/solids.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace solids;

// Three bores of radius 1 at a pitch of 3 leave the plate in one piece with 6 + 3 = 9 faces, the
// count that the tests expect. Each cylinder runs from z = -1 to 2, past both sides of the plate,
// so that no end face lies in a face of the plate.
ObxBODY Plate() {
  const ObxBODY plate = Box({0, 0, 0}, {9, 3, 1});
  for (const double x : {1.5, 4.5, 7.5})
    EXPECT_TRUE(Ok(obx::subtract(Cylinder({x, 1.5, -1}, 1, 3), plate)));
  // The point is on the axis of the middle bore, where the centre of its cylindrical face lies,
  // not on the surface.
  obx::set_mark(FaceAt(plate, {4.5, 1.5, 0.5}), "bore", L"H7");
  return plate;
}

ZmoRef<ZmoKernelEntityWrapper> Keep(ZmoDatabase& document, const ObxBODY& body) {
  const auto wrapper = Zmo::New<ZmoKernelEntityWrapper>(document.MainSegment());
  wrapper->SetEntity(body);
  return wrapper;
}

// Saving is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
std::string SavedBytes(ZmoDatabase& document, const std::filesystem::path& path) {
  EXPECT_TRUE(Ok(document.Save(path.wstring())));
  std::ifstream file(path, std::ios::binary);
  // The empty braces make the end-of-stream iterator, so the whole file is taken; a file that
  // cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(StoredBody, ComesBackWithItsIdsAndAttributesAndSavesToTheSameBytes) {
  // Declared before the databases, so it outlives them.
  const TempFolder folder;
  ZmoDatabase document;
  const ObxBODY plate = Plate();
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::rotation(0.3, {1, 2, 3}), plate)));
  Keep(document, plate)->SetType(Gyx::BodyType::kSurface);
  // A body with nothing in it and, next, no body at all are different states, and each must come
  // back as itself.
  Keep(document, obx::make_empty_body({}));
  Keep(document, {});
  const std::string bytes = SavedBytes(document, folder / "a");
  // The union changes only a copy of the plate. The same bytes afterwards show that neither this
  // nor the first save altered what the document holds.
  ASSERT_TRUE(Ok(obx::unite(Box({0, 0, 0}, {2, 2, 2}), Copy(plate))));
  EXPECT_TRUE(SavedBytes(document, folder / "a") == bytes);

  ZmoDatabase reopened;
  ASSERT_TRUE(Ok(reopened.Load((folder / "a").wstring())));
  const auto wrappers = reopened.MainSegment()->ObjectsOf<ZmoKernelEntityWrapper>();
  const ObxBODY loaded = wrappers[0]->GetEntity();
  EXPECT_TRUE(IsSolid(loaded, Volume(plate), 9));
  // Ids pair the entities, so the test does not rely on their order. Middles are compared without
  // tolerance, and an entity without the mark must have a twin without it.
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

// A plate with a grid of bores: its shape takes a few hundred kilobytes, so that it is read on a
// thread of its own while the rest of the document loads.
constexpr int kBoresPerSide = 12;
// This function hides the Sieve that the using-directive brings in, so the call inside must be
// qualified with solids::.
ObxBODY Sieve() {
  const ObxBODY sieve = solids::Sieve(kBoresPerSide);
  obx::set_mark(FaceAt(sieve, {1, 1, 0.5}), "bore", L"H7");
  return sieve;
}

TEST(StoredBody, ALargeBodyAndItsCopyComeBackWhole) {
  const TempFolder folder;
  ZmoDatabase document;
  const ObxBODY sieve = Sieve();
  const ObxBODY copy = Copy(sieve);
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::translation({0, 0, 5}), copy)));
  Keep(document, sieve);
  Keep(document, copy);
  const std::string bytes = SavedBytes(document, folder / "a");
  // Guards the test itself: with a small shape it could pass without covering the reading on a
  // separate thread.
  ASSERT_GT(bytes.size(), 100'000u);

  ZmoDatabase reopened;
  ASSERT_TRUE(Ok(reopened.Load((folder / "a").wstring())));
  const auto wrappers = reopened.MainSegment()->ObjectsOf<ZmoKernelEntityWrapper>();
  ASSERT_EQ(wrappers.size(), 2u);
  const double side = 2.0 * kBoresPerSide;
  // Bores of radius 0.5 through a thickness of 1: 24 * 24 - 144 * pi * 0.25 is about 462.9, with 6
  // + 144 = 150 faces.
  const double volume = side * side - kBoresPerSide * kBoresPerSide * std::numbers::pi * 0.25;
  const int faces = 6 + kBoresPerSide * kBoresPerSide;
  for (const auto& wrapper : wrappers) EXPECT_TRUE(IsSolid(wrapper->GetEntity(), volume, faces));
  // The id is taken from the original and looked up in the moved copy, so this also needs Copy to
  // keep ids.
  const ObxENTITY bore =
      obx::find_entity(wrappers[1]->GetEntity(), FaceAt(sieve, {1, 1, 0.5}).Id());
  EXPECT_EQ(obx::find_mark(bore, "bore"), obx::find_mark(FaceAt(sieve, {1, 1, 0.5}), "bore"));
  // Without this, the comparison above would also pass if both marks were missing.
  EXPECT_TRUE(obx::find_mark(bore, "bore"));
  EXPECT_EQ(Middle(bore), Middle(FaceAt(sieve, {1, 1, 0.5})) + ZuGeVector3d(0, 0, 5));
  EXPECT_TRUE(SavedBytes(reopened, folder / "a") == bytes);
}

// A copy moved anywhere has the volume and validity of its original, which are worked out once, and
// kept in the file.
TEST(StoredBody, KeepsTheVolumeAndAreaWorkedOutBeforeItWasSaved) {
  const TempFolder folder;
  ZmoDatabase document;
  // The copy is made and moved before anything is measured, so figures it shares with the plate
  // cannot have been copied along with the body.
  const ObxBODY plate = Plate(), moved = Copy(plate);
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::rotation(0.3, {1, 2, 3}, {4, 5, 6}), moved)));
  const double volume = obx::get_volume(plate), area = obx::get_area(plate);
  EXPECT_NEAR(volume, 27 - 3 * std::numbers::pi, 1e-9);
  // Equality is exact on purpose: integrating the turned copy afresh could differ in the last
  // digits.
  EXPECT_EQ(obx::get_volume(moved), volume);
  EXPECT_TRUE(obx::is_valid_body(moved));
  Keep(document, moved);
  Keep(document, Box({0, 0, 0}, {1, 2, 3}));  // never measured
  const std::string bytes = SavedBytes(document, folder / "a");

  ZmoDatabase reopened;
  ASSERT_TRUE(Ok(reopened.Load((folder / "a").wstring())));
  const auto wrappers = reopened.MainSegment()->ObjectsOf<ZmoKernelEntityWrapper>();
  ASSERT_EQ(wrappers.size(), 2u);
  // The kept figures must be read before IsSolid or get_volume runs on the body, since measuring
  // could fill them in.
  const ObxKeptFigures kept = obx::get_kept_figures(wrappers[0]->GetEntity());
  EXPECT_EQ(kept.volume, volume);
  // The area was asked of the plate alone, yet it is stored with the copy.
  EXPECT_EQ(kept.area, area);
  EXPECT_EQ(kept.valid, true);
  EXPECT_TRUE(IsSolid(wrappers[0]->GetEntity(), volume, 9));
  const ObxKeptFigures unknown = obx::get_kept_figures(wrappers[1]->GetEntity());
  // The figures are optionals, so each term asks whether a figure is present, not whether it is
  // nonzero or true.
  EXPECT_FALSE(unknown.volume || unknown.area || unknown.valid);
  EXPECT_EQ(obx::get_volume(wrappers[1]->GetEntity()), Volume(wrappers[1]->GetEntity()));
  // Measuring the box after the load changes nothing that is saved.
  EXPECT_TRUE(SavedBytes(reopened, folder / "a") == bytes);
}

// A damaged or forged document may hold a solid turned inside out, which a boolean would take for
// the space around it. Read back, such a body is refused as blank and as tool, and stays as it was;
// the same box facing out, read back beside it, is cut as it should be.
TEST(StoredBody, ASolidTurnedInsideOutIsRefusedByBooleansNotCutWrongly) {
  const TempFolder folder;
  ZmoDatabase document;
  const ObxBODY sound = Box({0, 0, 0}, {4, 4, 4}), inside_out = Box({0, 0, 0}, {4, 4, 4});
  ASSERT_TRUE(Ok(obx::reverse_body(inside_out)));
  ASSERT_FALSE(obx::has_outward_solids(inside_out));
  // No boolean takes it before it is saved either.
  EXPECT_EQ(obx::subtract(Box({1, 1, 1}, {3, 3, 3}), Copy(inside_out)).Code(), obx::kDamagedBody);
  Keep(document, sound);
  Keep(document, inside_out);
  // A second inside-out body, so that one can be tried as blank and the other as tool.
  Keep(document, Copy(inside_out));
  (void)SavedBytes(document, folder / "a");

  ZmoDatabase reopened;
  ASSERT_TRUE(Ok(reopened.Load((folder / "a").wstring())));
  const auto wrappers = reopened.MainSegment()->ObjectsOf<ZmoKernelEntityWrapper>();
  ASSERT_EQ(wrappers.size(), 3u);
  const ObxBODY read_sound(wrappers[0]->GetEntity()), read_inside_out(wrappers[1]->GetEntity());
  ASSERT_FALSE(obx::has_outward_solids(read_inside_out));
  const ObxBODY tool = Box({1, 1, 1}, {3, 3, 3});
  // The tool is the first argument and the body to be cut the second. A refusal must leave the
  // tool intact, as the last subtraction uses it again.
  EXPECT_EQ(obx::subtract(tool, read_inside_out).Code(), obx::kDamagedBody);
  EXPECT_TRUE(tool && obx::get_all_faces(read_inside_out).size() == 6);
  EXPECT_FALSE(obx::has_outward_solids(read_inside_out));
  EXPECT_EQ(obx::subtract(ObxBODY(wrappers[2]->GetEntity()), Box({-1, -1, -1}, {2, 2, 2})).Code(),
            obx::kDamagedBody);
  ASSERT_TRUE(Ok(obx::subtract(tool, read_sound)));
  // The tool lies wholly inside the box, so the cut leaves a closed cavity: volume 56, and 6 outer
  // and 6 inner faces.
  EXPECT_TRUE(IsSolid(read_sound, 64 - 8, 12));
}

TEST(StoredBody, ALargeShapeThatCannotBeReadRefusesTheDocument) {
  const TempFolder folder;
  std::string contents;
  {
    ZmoDatabase document;
    Keep(document, Sieve());
    SavedBytes(document, folder / "a");
    ASSERT_TRUE(Zmo::ReadDocumentFile(folder / "a", contents).Succeeded());
  }
  // The shape's own header names a version that no reader knows; the checksum is made right.
  const std::string version = "Topology V3";
  const size_t header = contents.find(version);
  ASSERT_NE(header, std::string::npos);
  // Overwrites the last character of the match, the 3, at offset 10. The length stays the same, so
  // nothing after it shifts.
  contents[header + version.size() - 1] = '9';
  ASSERT_TRUE(Zmo::WriteDocumentFile(folder / "a", contents).Succeeded());

  ZmoDatabase reopened;
  EXPECT_FALSE(reopened.Load((folder / "a").wstring()).IsOk());
  // A refused load must leave nothing behind, not even a wrapper without its shape.
  EXPECT_EQ(reopened.MainSegment()->ObjectCount(), 0u);
}

TEST(StoredBody, CopiesShareTheirGeometryEvenWhenMirrored) {
  const TempFolder folder;
  ZmoDatabase document;
  const ObxBODY plate = Plate();
  Keep(document, plate);
  const size_t one = SavedBytes(document, folder / "a").size();
  for (int i = 0; i < 100; ++i) {
    const ObxBODY copy = Copy(plate);
    // Odd copies are scaled by -1, which mirrors them without changing their size; even ones have
    // factor 1.
    ASSERT_TRUE(
        Ok(obx::transform_body(ZuGeMatrix3d::scaling(i % 2 ? -1 : 1, {10.0 * i, 0, 0}), copy)));
    Keep(document, copy);
  }
  // The file now holds 101 bodies. Writing the geometry out for each would take far more than
  // eight times the size of one.
  EXPECT_LT(SavedBytes(document, folder / "a").size(), 8 * one);
}

// Between them, lines, conics, Bézier curves, B-splines, trimmed curves, every elementary surface,
// extrusions, revolutions, B-spline and trimmed surfaces, and placed sub-shapes; and, in a model of
// our own, parabolas, hyperbolas, an offset Bézier curve, a Bézier patch and an offset cylinder.
TEST(StoredBody, ModelsOfEveryKindOfGeometryComeBack) {
  const TempFolder folder;
  std::vector<std::pair<std::string, ObxBODY>> models;
  for (const char* name :
       {"occ/Bottom.brep", "occ/Motor-c.brep", "occ/Propeller.rle", "occ/Pump_Nut.brep"})
    models.emplace_back(name, SampleModel(name));
  models.emplace_back("rare", Made(obx::read_brep, TVQO_KERNEL_INPUTS "/rare_geometry.brep"));
  for (const auto& [name, model] : models) {
    SCOPED_TRACE(name);
    ZmoDatabase document;
    Keep(document, model);
    ASSERT_TRUE(Ok(document.Save((folder / "a").wstring())));
    ZmoDatabase reopened;
    ASSERT_TRUE(Ok(reopened.Load((folder / "a").wstring())));
    const ObxBODY loaded =
        reopened.MainSegment()->ObjectsOf<ZmoKernelEntityWrapper>()[0]->GetEntity();

    const auto faces = obx::get_all_faces(model), faces_back = obx::get_all_faces(loaded);
    ASSERT_EQ(faces_back.size(), faces.size());
    // The tolerance is relative for large faces and absolute for tiny ones: about 1e-6 for an area
    // of 1000, about 1e-9 for one near zero. Faces are paired by index, so their order must
    // survive the file too.
    for (size_t i = 0; i < faces.size(); ++i)
      EXPECT_NEAR(Area(faces_back[i]), Area(faces[i]), 1e-9 * (1 + Area(faces[i])));
    const auto edges = obx::get_all_edges(model), edges_back = obx::get_all_edges(loaded);
    ASSERT_EQ(edges_back.size(), edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
      // Boxes of the edges show a curve that came back in the wrong place, which equal face areas
      // could miss.
      const BBox box = obx::get_entity_box(edges[i]), back = obx::get_entity_box(edges_back[i]);
      EXPECT_LT(back.min.distanceTo(box.min) + back.max.distanceTo(box.max), 1e-9);
    }
  }
}

TEST(StoredBody, AClonedWrapperHoldsABodyOfItsOwn) {
  ZmoDatabase source, target;
  const ObxBODY body = Box({0, 0, 0}, {1, 2, 3});
  const auto clone =
      ZmoCast<ZmoKernelEntityWrapper>(Zmo::CloneInto(Keep(source, body), target.MainSegment()));
  // The original goes before the clone is examined, so a clone that merely referred to it would
  // fail here.
  obx::delete_entity(body);
  EXPECT_TRUE(IsSolid(clone->GetEntity(), 6, 6));
  EXPECT_EQ(obx::GetEntityZmoSegment(clone->GetEntity()), target.MainSegment());
}

}  // namespace
