#include "platform/kernel/internal/shape_counts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace obx::internal {
namespace {

constexpr std::string_view kVersionLine = "\nOpen CASCADE Topology V3 (c)\n";

// Sizes in the bytes: numbers are little-endian, a direction is written as a point.
constexpr uint64_t kReal = 8, kInteger = 4;
constexpr uint64_t kPoint2d = 2 * kReal, kPoint = 3 * kReal;
constexpr uint64_t kAxes2d = 3 * kPoint2d, kAxes = 4 * kPoint;  // an origin and three directions
constexpr uint64_t kKnot = kReal + kInteger;                    // and its multiplicity
constexpr uint64_t kMatrix = 3 * 4 * kReal;                     // of a transformation, row by row

// The reader recurses into the basis of a trimmed or offset curve or surface, and unrolls a power
// of a location into as many products.
constexpr int kMostNesting = 64;
constexpr int32_t kMostPower = 64;

enum CurveType : uint8_t {
  kLine = 1,
  kCircle,
  kEllipse,
  kParabola,
  kHyperbola,
  kBezierCurve,
  kBSplineCurve,
  kTrimmedCurve,
  kOffsetCurve
};
enum SurfaceType : uint8_t {
  kPlane = 1,
  kCylinder,
  kCone,
  kSphere,
  kTorus,
  kExtrusion,
  kRevolution,
  kBezierSurface,
  kBSplineSurface,
  kTrimmedSurface,
  kOffsetSurface
};
enum LocationType : uint8_t { kTransformation = 1, kProduct };

// Once it fails, the walk has no bytes left, so that every loop over a count ends.
class Walk {
 public:
  explicit Walk(std::string_view bytes) : rest_(bytes) {}

  bool Failed() const { return failed_; }
  void Fail() {
    failed_ = true;
    rest_ = {};
  }

  void Expect(std::string_view text) {
    if (rest_.starts_with(text))
      rest_.remove_prefix(text.size());
    else
      Fail();
  }
  // The count of a section that is written as "Name 12\n".
  uint32_t Section(std::string_view name) {
    Expect(name);
    Expect(" ");
    uint64_t count = 0;
    size_t digits = 0;
    constexpr size_t kMostDigits = 10;
    for (; digits < rest_.size() && digits <= kMostDigits; ++digits) {
      const char digit = rest_[digits];
      if (digit < '0' || digit > '9') break;
      count = count * 10 + (digit - '0');
    }
    if (digits == 0 || count > INT32_MAX) Fail();
    rest_.remove_prefix(std::min(digits, rest_.size()));
    Expect("\n");
    return failed_ ? 0 : count;
  }

  void Skip(uint64_t size) {
    if (size > rest_.size())
      Fail();
    else
      rest_.remove_prefix(size);
  }
  // Of `rows` by `columns` items of `size` bytes.
  void SkipItems(int64_t rows, uint64_t size, int64_t columns = 1) {
    if (rows < 0 || columns < 0) return Fail();
    if (rows == 0 || columns == 0) return;
    const uint64_t row_size = static_cast<uint64_t>(columns) * size;  // at most 2^31 * 2^5
    if (static_cast<uint64_t>(rows) > rest_.size() / row_size) return Fail();
    Skip(rows * row_size);
  }

  uint8_t Byte() { return Number<uint8_t>(); }
  bool Flag() { return Byte() != 0; }
  uint16_t Character() { return Number<uint16_t>(); }
  int32_t Integer() { return Number<int32_t>(); }

 private:
  template <typename Value>
  Value Number() {
    Value value{};
    if (rest_.size() < sizeof value) {
      Fail();
      return value;
    }
    std::memcpy(&value, rest_.data(), sizeof value);
    rest_.remove_prefix(sizeof value);
    return value;
  }

  std::string_view rest_;
  bool failed_ = false;
};

void Locations(Walk& walk) {
  const uint32_t count = walk.Section("Locations");
  for (uint32_t number = 1; number <= count && !walk.Failed(); ++number) {
    switch (walk.Byte()) {
      case kTransformation:
        walk.Skip(kMatrix);
        break;
      case kProduct:
        // Factors that are earlier locations, raised to powers, up to a zero.
        for (int32_t factor = walk.Integer(); factor != 0 && !walk.Failed();
             factor = walk.Integer()) {
          const int32_t power = walk.Integer();
          if (factor < 0 || static_cast<uint32_t>(factor) >= number || power > kMostPower ||
              power < -kMostPower)
            walk.Fail();
        }
        break;
      default:
        walk.Fail();
    }
  }
}

// Degree, and counts of poles and of knots.
void BSplineCurve(Walk& walk, uint64_t point) {
  const bool rational = walk.Flag();
  walk.Flag();  // periodic
  walk.Character();
  const int32_t poles = walk.Integer();
  const int32_t knots = walk.Integer();
  walk.SkipItems(poles, point + (rational ? kReal : 0));
  walk.SkipItems(knots, kKnot);
}

// A Bézier curve or surface has one pole more than its degree.
void BezierCurve(Walk& walk, uint64_t point) {
  const bool rational = walk.Flag();
  const int64_t degree = walk.Character();
  walk.SkipItems(degree + 1, point + (rational ? kReal : 0));
}

// What a curve's items take in the plane or in space.
struct Space {
  uint64_t point, axes, offset;  // an offset curve's distance, and in space its direction
};
constexpr Space kPlaneCurves{kPoint2d, kAxes2d, kReal}, kSpaceCurves{kPoint, kAxes, kReal + kPoint};

// A trimmed or an offset curve is followed by its basis.
void AnyCurve(Walk& walk, const Space& space) {
  for (int depth = 0; depth < kMostNesting && !walk.Failed(); ++depth) {
    switch (walk.Byte()) {
      case kLine:
        return walk.Skip(2 * space.point);
      case kCircle:
      case kParabola:
        return walk.Skip(space.axes + kReal);
      case kEllipse:
      case kHyperbola:
        return walk.Skip(space.axes + 2 * kReal);
      case kBezierCurve:
        return BezierCurve(walk, space.point);
      case kBSplineCurve:
        return BSplineCurve(walk, space.point);
      case kTrimmedCurve:
        walk.Skip(2 * kReal);
        break;
      case kOffsetCurve:
        walk.Skip(space.offset);
        break;
      default:
        return walk.Fail();
    }
  }
  walk.Fail();
}

void Curve2d(Walk& walk) { AnyCurve(walk, kPlaneCurves); }
void Curve(Walk& walk) { AnyCurve(walk, kSpaceCurves); }

void BSplineSurface(Walk& walk) {
  const bool u_rational = walk.Flag(), v_rational = walk.Flag();
  walk.Flag();  // periodic in u
  walk.Flag();  // and in v
  walk.Character();
  walk.Character();
  const int32_t u_poles = walk.Integer(), v_poles = walk.Integer();
  const int32_t u_knots = walk.Integer(), v_knots = walk.Integer();
  walk.SkipItems(u_poles, kPoint + (u_rational || v_rational ? kReal : 0), v_poles);
  walk.SkipItems(u_knots, kKnot);
  walk.SkipItems(v_knots, kKnot);
}

void BezierSurface(Walk& walk) {
  const bool u_rational = walk.Flag(), v_rational = walk.Flag();
  const int64_t u_degree = walk.Character(), v_degree = walk.Character();
  walk.SkipItems(u_degree + 1, kPoint + (u_rational || v_rational ? kReal : 0), v_degree + 1);
}

void Surface(Walk& walk) {
  for (int depth = 0; depth < kMostNesting && !walk.Failed(); ++depth) {
    switch (walk.Byte()) {
      case kPlane:
        return walk.Skip(kAxes);
      case kCylinder:
      case kSphere:
        return walk.Skip(kAxes + kReal);
      case kCone:
      case kTorus:
        return walk.Skip(kAxes + 2 * kReal);
      case kExtrusion:
        walk.Skip(kPoint);
        return Curve(walk);
      case kRevolution:
        walk.Skip(2 * kPoint);
        return Curve(walk);
      case kBezierSurface:
        return BezierSurface(walk);
      case kBSplineSurface:
        return BSplineSurface(walk);
      case kTrimmedSurface:
        walk.Skip(4 * kReal);
        break;
      case kOffsetSurface:
        walk.Skip(kReal);
        break;
      default:
        return walk.Fail();
    }
  }
  walk.Fail();
}

void Items(Walk& walk, std::string_view section, void (*item)(Walk&)) {
  for (uint32_t count = walk.Section(section); count > 0 && !walk.Failed(); --count) item(walk);
}

// Its items hold counts that are read without a type before them.
void NoMeshes(Walk& walk, std::string_view section) {
  if (walk.Section(section) != 0) walk.Fail();
}

}  // namespace

bool ShapeCountsFit(std::string_view bytes) {
  Walk walk(bytes);
  walk.Expect(kVersionLine);
  Locations(walk);
  Items(walk, "Curve2ds", Curve2d);
  Items(walk, "Curves", Curve);
  NoMeshes(walk, "Polygon3D");
  NoMeshes(walk, "PolygonOnTriangulations");
  Items(walk, "Surfaces", Surface);
  NoMeshes(walk, "Triangulations");
  walk.Expect("\nTShapes ");
  return !walk.Failed();
}

}  // namespace obx::internal
