// Sizes of entities, in centimetres. A null entity measures nothing.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geometry/bbox.h"
#include "platform/kernel/entity.h"

// A body keeps its volume, area and validity once they are worked out, with the shape that its
// copies share, and stores them with it. A check that must trust nothing kept, such as a test's
// after a reload, measures afresh.
enum class ObxMeasuring { kKept, kAfresh };

// What a body knows of its figures without measuring: none of a fresh shape but the validity of one
// that its operation checked; of one read back, what was known when it was saved, the validity
// where the digest stored with it still matches its shape.
struct ObxKeptFigures {
  std::optional<double> volume, area;
  std::optional<bool> valid;
};

namespace obx {

// Of its solids.
double get_volume(const ObxENTITY& entity, ObxMeasuring measuring = ObxMeasuring::kKept);
double get_area(const ObxENTITY& entity, ObxMeasuring measuring = ObxMeasuring::kKept);
// Without measuring.
ObxKeptFigures get_kept_figures(const ObxBODY& body);
// Tight: with no gap for tolerances.
BBox get_entity_box(const ObxENTITY& entity);
// A full check of topology and geometry, which can cost more than a boolean: the kernel's, but with
// the wires of a face of many holes tested only against those whose boxes meet theirs, so that it
// grows as the holes do, not as their square. It is kept with the shape.
bool is_valid_body(const ObxBODY& body, ObxMeasuring measuring = ObxMeasuring::kKept);
// The kernel's own full check, which tests every wire of a face against every other: the yardstick
// of the one above, never kept.
bool passes_whole_kernel_check(const ObxBODY& body);
// Every solid of the body is forward, its skin faces out and each void in. The full check misses
// a solid flagged reversed, which a boolean takes for the space around it.
bool has_outward_solids(const ObxBODY& body);

}  // namespace obx

namespace obx::internal {
class ShapeTable;
}  // namespace obx::internal

// Checks bodies whose validity is not yet known on a thread of its own, while the caller goes on
// with other work, such as listing what else a document holds: is_valid_body of one of them then
// waits for its check rather than checking it again. Ending it waits for the check.
class ObxCheckAhead {
 public:
  explicit ObxCheckAhead(const std::vector<ObxBODY>& bodies);
  ~ObxCheckAhead();
  ObxCheckAhead(const ObxCheckAhead&) = delete;
  ObxCheckAhead& operator=(const ObxCheckAhead&) = delete;

 private:
  std::vector<std::shared_ptr<const obx::internal::ShapeTable>> tables_;
  std::shared_future<void> checked_;
};
