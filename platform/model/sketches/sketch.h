// What planar and 3-D sketches share: geometry, and constraints that are kept as records.
//
// A sketch depends on all its geometry, and profiles on the sketch, so an edit of any point
// reaches them. Destroying a sketch destroys what it holds.
#pragma once

#include "platform/model/core/constraint.h"
#include "platform/model/geometry/geometry.h"

class QoxSketchConstraint;

// Bits of the object flag word, as sketches use them.
namespace QoxSketchFlag {
inline constexpr uint32_t kDerived = 0x8000000;
// Which points lie on which curves is copied from the source, and not found by position.
inline constexpr uint32_t kCopiesPointUses = 0x10000000;
}  // namespace QoxSketchFlag

class QoxSketch : public QoxDirectedConstraint {
  ZMO_CLASS(QoxSketch, QoxDirectedConstraint);

 public:
  // In the order in which they were added.
  QoxGeometries GetGeometries() const;
  template <class T>
  std::vector<ZmoRef<T>> GetGeometriesOf() const {
    std::vector<ZmoRef<T>> found;
    for (const auto& geometry : geometries_)
      if (auto typed = ZmoCast<T>(geometry)) found.push_back(std::move(typed));
    return found;
  }
  std::vector<ZmoRef<QoxSketchConstraint>> GetConstraints() const;
  std::vector<ZmoRef<QoxSketchConstraint>> GetRelatedConstraints(
      const ZmoRef<QoxGeometry>& geometry) const;
  // Its geometry, constraints, pictures and texts.
  std::vector<ZmoRef<QoxNode>> GetNodes() const;

  void AddConstraint(const ZmoRef<QoxSketchConstraint>& constraint);
  // Any other node that is to live as long as the sketch.
  void AddNode(const ZmoRef<QoxNode>& node);
  // Destroys the geometry and the constraints on it, except what a remaining curve is defined by:
  // its ends, its centre, the curve that it is offset from. Unlisted points and profiles stay.
  void DeleteGeometry(const QoxGeometries& geometries);
  // Makes derived or projected geometry the sketch's own, free to be edited.
  void ConvertRefGeomToSketchGeom(const QoxGeometries& geometries);

  // Changes with the geometry, its links and the sketch's placement. Never kNoCheckSum.
  uint32_t GetCheckSumValue() const;
  static constexpr uint32_t kNoCheckSum = 1;

  void GetDependencies(QoxDependencies& dependencies) const override;
  void Dump_Children(ZmoDumpChildren& children) const override;

 protected:
  QoxSketch() = default;
  explicit QoxSketch(const ZmoRef<QoxFragment>& fragment) : QoxDirectedConstraint(fragment) {}

  void Hold(const ZmoRef<QoxGeometry>& geometry);
  bool Holds(const ZmoRef<QoxGeometry>& geometry) const;
  virtual void AddPlacement(CheckSum_CRC32&) const {}
  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);

  QoxGeometries geometries_;
  std::vector<ZmoRef<QoxNode>> others_;
};
