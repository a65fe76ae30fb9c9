// Bodies for tests of the kernel and of naming, in the scratch partition, and claims about them.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/base/text.h"
#include "platform/geometry/matrix3d.h"
#include "platform/kernel/body.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/brep_file.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/step.h"
#include "platform/kernel/topology.h"

namespace solids {

inline testing::AssertionResult Ok(const WyxResult& result) {
  if (result.Succeeded()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << Wyx::ToUtf8(result.Text());
}

// Calls a kernel function whose last arguments are the new body and its partition.
ObxBODY Made(auto make, const auto&... arguments) {
  ObxBODY body;
  EXPECT_TRUE(Ok(make(arguments..., body, ObxPartition())));
  return body;
}

inline ObxBODY Copy(const ObxBODY& body) { return Made(obx::copy_body, body); }
inline ObxBODY Box(ZuGePoint3d low, ZuGePoint3d high) {
  return Made(obx::make_bbox_body, BBox{low, high});
}
// Along z.
inline ObxBODY Cylinder(ZuGePoint3d base, double radius, double height) {
  return Made(obx::make_cylinder, base, ZuGeVector3d(0, 0, height), radius);
}
inline ObxBODY Sphere(ZuGePoint3d center, double radius) {
  return Made(obx::make_sphere, center, radius);
}
inline ObxBODY Polyline(const std::vector<ZuGePoint3d>& points) {
  return Made(obx::make_polyline, points);
}
// A sheet that faces up.
inline ObxBODY Square(ZuGePoint3d low, double width, double depth) {
  const ZuGeVector3d x(width, 0, 0), y(0, depth, 0);
  return Made(obx::make_polygon, std::vector{low, low + x, low + x + y, low + y});
}
// All of a STEP file's shapes, read within the usual limits.
inline ObxBODY StepBody(const std::filesystem::path& file) {
  ObxBODY body;
  EXPECT_TRUE(Ok(obx::read_step(file, body, ObxPartition())));
  return body;
}
// From Debian's occt-misc package.
inline ObxBODY SampleModel(const std::filesystem::path& name) {
  const std::filesystem::path file = "/usr/share/opencascade/data" / name;
  return name.extension() == ".step" ? StepBody(file) : Made(obx::read_brep, file);
}

// A plate 2n by 2n by 1 with n by n bores of radius 0.5 through it, one in each square of 2 by 2.
// With 12 by 12 bores its shape is large enough to be read on a thread of the kernel.
inline ObxBODY Sieve(int bores_per_side) {
  const double side = 2.0 * bores_per_side;
  const ObxBODY sieve = Box({0, 0, 0}, {side, side, 1});
  ObxBooleanBatch batch;
  for (int row = 0; row < bores_per_side; ++row)
    for (int column = 0; column < bores_per_side; ++column)
      EXPECT_TRUE(
          Ok(obx::subtract(Cylinder({2.0 * column + 1, 2.0 * row + 1, -1}, 0.5, 3), sieve)));
  EXPECT_TRUE(Ok(batch.Settle()));
  return sieve;
}

// Measured afresh, so that a check after a reload sees the geometry read, not the figures kept.
inline double Volume(const ObxBODY& body) { return obx::get_volume(body, ObxMeasuring::kAfresh); }
inline double Area(const ObxENTITY& entity) { return obx::get_area(entity, ObxMeasuring::kAfresh); }
// Valid, and every solid forward and facing out.
inline bool IsValid(const ObxBODY& body) {
  return obx::is_valid_body(body, ObxMeasuring::kAfresh) && obx::has_outward_solids(body);
}

// Of its box.
inline ZuGePoint3d Middle(const ObxENTITY& entity) { return obx::get_entity_box(entity).Center(); }

template <typename Entity>
Entity WithMiddle(const std::vector<Entity>& entities, ZuGePoint3d middle) {
  for (const Entity& entity : entities)
    if (Middle(entity).distanceTo(middle) < 1e-4) return entity;
  ADD_FAILURE() << "nothing at " << middle.x << ", " << middle.y << ", " << middle.z;
  return {};
}
inline ObxFACE FaceAt(const ObxBODY& body, ZuGePoint3d middle) {
  return WithMiddle(obx::get_all_faces(body), middle);
}
inline ObxEDGE EdgeAt(const ObxBODY& body, ZuGePoint3d middle) {
  return WithMiddle(obx::get_all_edges(body), middle);
}

inline testing::AssertionResult IsSolid(const ObxBODY& body, double volume, size_t faces) {
  if (!IsValid(body)) return testing::AssertionFailure() << "it is not valid";
  const size_t count = obx::get_all_faces(body).size();
  if (std::abs(Volume(body) - volume) > 1e-6 * volume || count != faces)
    return testing::AssertionFailure() << "volume " << Volume(body) << ", " << count << " faces";
  return testing::AssertionSuccess();
}

}  // namespace solids
