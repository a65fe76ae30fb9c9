// The base of all work geometry and sketch geometry.
//
// Setting or transforming a value marks the geometry edited; changing its use lists does not.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry/curve.h"
#include "platform/model/states/state.h"

class CheckSum_CRC32;
class QoxSketchVisitor;

// Bits of the object flag word, as geometry uses them.
namespace QoxGeomFlag {
inline constexpr uint32_t kCenterMark = 0x1;     // a point that features may stand on
inline constexpr uint32_t kConstruction = 0x10;  // bounds no profile
inline constexpr uint32_t kEditableFit = 0x20;   // a spline that its user shapes
inline constexpr uint32_t kFixed = 0x40;
inline constexpr uint32_t kDerived = 0x800;
inline constexpr uint32_t kWorkFeature = 0x2000;
inline constexpr uint32_t kReference = 0x10000;  // follows something outside its sketch
// With any of these, 3-D geometry was not drawn in a sketch.
inline constexpr uint32_t kNotSketched = 0x1E000;
inline constexpr uint32_t kOrigin = 0x20000;       // one of the part's own planes, axes and centre
inline constexpr uint32_t kBendCorner = 0x200000;  // of a 3-D point
inline constexpr uint32_t kExtended = 0x200000;    // points beyond a 2-D curve's ends lie on it
}  // namespace QoxGeomFlag

class QoxGeometry : public QoxState {
  ZMO_CLASS(QoxGeometry, QoxState);

 public:
  // True when any of the bits is set.
  bool IsGeomFlagOn(uint32_t flags) const { return IsFlagOn(flags); }

  // The curve in model space; null for a point or a plane.
  virtual std::unique_ptr<ZuGeCurve3d> AllocZuGeCurve3d() const { return nullptr; }
  virtual void Accept(QoxSketchVisitor& visitor) = 0;
  // Adds all that a copy of the geometry would have to follow.
  virtual void AddToCheckSum(CheckSum_CRC32& sum) const;
  // Takes the geometry out of the use lists of its neighbours.
  virtual void Disconnect() {}

 protected:
  QoxGeometry() = default;
  explicit QoxGeometry(const ZmoRef<QoxFragment>& fragment) : QoxState(fragment) {}

  template <class Value>
  void Edit(Value& member, std::type_identity_t<Value> value) {
    member = std::move(value);
    MarkEdited();
  }
  template <class Value, class Matrix>
  void Transform(Value& member, const Matrix& matrix) {
    member.transformBy(matrix);
    MarkEdited();
  }

  static void AddPoint(CheckSum_CRC32& sum, const ZuGePoint3d& point);
  static void AddNodeId(CheckSum_CRC32& sum, const ZmoRefBase& node);
};

using QoxGeometries = std::vector<ZmoRef<QoxGeometry>>;
