#include "platform/kernel/replace_face.h"
#include "platform/kernel/sheets.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;

// A disk as large as a work plane's gives way to the size of the solid, and its side of the disk
// follows the face that it replaces.
TEST(ReplaceFaces, RaisesTheTopOfABlockToAPlaneWhicheverWayTheDiskFaces) {
  for (const double normal : {1.0, -1.0}) {
    const ObxBODY block = Box({0, 0, 0}, {4, 3, 2});
    const ObxBODY disk =
        Made(obx::make_planar_disk, ZuGePoint3d{2, 1.5, 5}, ZuGeVector3d{0, 0, normal}, 1e6);
    const ObxFaceReplacement replacement{.blank = block,
                                         .replaced = {FaceAt(block, {2, 1.5, 2})},
                                         .replacing = obx::get_all_faces(disk)};
    EXPECT_TRUE(Ok(replacement.compute()));
    EXPECT_TRUE(IsSolid(block, 60, 6));
    EXPECT_NEAR(Area(disk), 1e12 * std::numbers::pi, 1);  // the disk itself stays
  }
}

}  // namespace
