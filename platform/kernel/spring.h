// Helices and flat spirals, and the bodies that a profile sweeps out along them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/kernel/partition.h"

class ObxTagManager;

namespace obx {

inline constexpr uint32_t kCoilRunsIntoItself = 0xE0120070;

// Which two sizes are given. The numbers are stored.
enum class Spring_Type : int32_t {
  kPitchAndRevolutions = 0,
  kRevolutionsAndHeight = 1,
  kPitchAndHeight = 2,
  kSpiral = 3,  // pitch and revolutions; the pitch is radial
};

struct SpringSizes {
  double pitch = 0;
  double height = 0;
  double revolutions = 0;  // the transitions to flat ends count, the flat ends do not
};

// Works out the size that the type does not give. The transitions are angles. Nothing when the
// sizes are not positive, leave no room for the transitions or ask for too many turns.
std::optional<SpringSizes> get_spring_values(Spring_Type type, SpringSizes given,
                                             double start_transition, double end_transition);

// A stretch of the path over which the pitch changes evenly.
struct SpringSection {
  double angle = 0;
  double start_pitch = 0;
  double end_pitch = 0;
};

struct SpringPath {
  ZuGePoint3d root;
  ZuGeVector3d direction;  // of the axis; a unit vector
  ZuGePoint3d start;       // off the axis: a taper or a spiral moves the profile out this way
  bool left_handed = false;
  bool spiral = false;
  double taper = 0;  // a positive angle widens the coil along the axis
  std::vector<SpringSection> sections;
};

// Whether it goes anywhere, and stays clear of the axis.
bool is_valid_spring(const SpringPath& path);

struct CoilProfile {
  ObxBODY wire;  // flat; it is left as it is
  // Of its plane. A sheet faces the side that normal x tangent points to, at its start.
  ZuGeVector3d normal;
  bool solid = true;
};

// Turns the profile about the axis while it advances; it is never tilted. Each edge gives one face
// for each turn of each section.
WyxResult make_coil(const CoilProfile& profile, const SpringPath& path, const ObxTagManager* tags,
                    ObxBODY& body, const ObxPartition& partition);

// Points along a wire, in running order and close enough to stand for it.
std::vector<ZuGePoint3d> sample_wire(const ObxBODY& wire);

}  // namespace obx
