// Sketch blocks: a block definition is a small planar sketch of its own, with its geometry, its
// constraints and dimensions kept as records; an instance places a definition in another planar
// sketch, or in a definition, under a transform that may reflect. Nothing here solves: a derive
// scales the geometry and the dimensions as values.
#pragma once

#include "platform/geometry/matrix2d.h"
#include "platform/model/browser/browser_collector.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/planar_sketch.h"

class QoxPoint2;
class QoxRigidSetInstance2;

// Kinds of sketch geometry as the derive sorts them.
namespace QoxGeometryKind {
inline constexpr int kRigidSetInstance = 30;
}  // namespace QoxGeometryKind

using QoxRigidSetInstances = std::vector<ZmoRef<QoxRigidSetInstance2>>;

class QoxSketchRigidSetDef : public QoxPlanarSketch {
  ZMO_CLASS(QoxSketchRigidSetDef, QoxPlanarSketch);

 public:
  QoxSketchRigidSetDef(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTransform>& transform)
      : QoxPlanarSketch(fragment, transform) {}

  const std::wstring& GetDescription() const { return description_; }
  void SetDescription(const std::wstring& description);
  // The point that an instance puts at its origin; null for the definition's own origin.
  const ZmoRef<QoxPoint2>& GetInsertPoint() const { return insert_point_; }
  void SetInsertPoint(const ZmoRef<QoxPoint2>& point) { insert_point_ = point; }

  // The instances that place this definition, wherever they are, in the order they were made.
  QoxRigidSetInstances GetInstances() const;
  // The instances held in this definition: its nested blocks.
  QoxRigidSetInstances GetNestedInstances() const;

  void MakeDefaultBrowserLabel() override { MakeNumberedLabel(L"Block"); }

 protected:
  QoxSketchRigidSetDef() = default;
  void BeforeDestroy() override;

 private:
  friend class QoxRigidSetInstance2;
  void Fields(ZmoFields& f);

  std::wstring description_;
  ZmoRef<QoxPoint2> insert_point_;
  // A use list: a clone starts without the instances of its source.
  QoxRigidSetInstances instances_;
};

// One placement of a block definition. Its transform leads from the definition's coordinates to
// those of the sketch that holds the instance.
class QoxRigidSetInstance2 : public QoxGeometry2 {
  ZMO_CLASS(QoxRigidSetInstance2, QoxGeometry2);

 public:
  QoxRigidSetInstance2(const ZmoRef<QoxFragment>& fragment,
                       const ZmoRef<QoxSketchRigidSetDef>& definition,
                       const ZuGeMatrix2d& transform = {});

  int GetGeometryEnum() const { return QoxGeometryKind::kRigidSetInstance; }

  const ZmoRef<QoxSketchRigidSetDef>& GetDefinition() const { return definition_; }
  void SetDefinition(const ZmoRef<QoxSketchRigidSetDef>& definition);
  const ZuGeMatrix2d& GetTransform() const { return transform_; }
  void SetTransform(const ZuGeMatrix2d& transform) { Edit(transform_, transform); }
  bool IsReflected() const { return transform_.det() < 0; }

  // Numbers the instance apart from every other instance of its definition.
  uint32_t GetInstanceIndex() const { return instance_index_; }
  void GenerateInstanceIndex();

  // The definition's curves as this instance places them, nested blocks included; the arcs of a
  // reflected instance run counter-clockwise again. The points of the definition follow, placed.
  std::vector<std::unique_ptr<ZuGeCurve2d>> GetPlacedCurves() const;
  std::vector<ZuGePoint2d> GetPlacedPoints() const;

  // The placement follows the sketch: `matrix` leads to the new sketch coordinates, in which the
  // definition is scaled by the size factor of `matrix`, not reflected or turned.
  void TransformBy(const ZuGeMatrix2d& matrix) override;
  void Accept(QoxSketchVisitor&) override {}
  void AddToCheckSum(CheckSum_CRC32& sum) const override;
  void Disconnect() override;
  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  QoxRigidSetInstance2() = default;
  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);
  WyxResult PostClone(const QoxRigidSetInstance2& source, ZmoCloneCommander& commander);

  ZmoRef<QoxSketchRigidSetDef> definition_;
  ZuGeMatrix2d transform_;
  uint32_t instance_index_ = 0;
};

// Ties geometry to a block instance: its first node is the instance, the others what is tied.
class QoxRigidSetInstanceConstraint2 : public QoxConstraint2 {
  ZMO_CLASS(QoxRigidSetInstanceConstraint2, QoxConstraint2);

 public:
  QoxRigidSetInstanceConstraint2(const ZmoRef<QoxFragment>& fragment,
                                 const ZmoRef<QoxRigidSetInstance2>& instance);

  // Adding geometry that is tied already changes nothing.
  void AddGeometry(const ZmoRef<QoxGeometry>& geometry);

 private:
  QoxRigidSetInstanceConstraint2() = default;
};

// The part's browser folder of block definitions.
class QoxSketchRigidSetsFolder : public QoxBrowserCollector {
  ZMO_CLASS(QoxSketchRigidSetsFolder, QoxBrowserCollector);

 public:
  using QoxBrowserCollector::QoxBrowserCollector;
  void MakeDefaultBrowserLabel() override { SetBrowserLabel(L"Blocks"); }

 private:
  QoxSketchRigidSetsFolder() = default;
};

namespace QoxSketchUtil {

// The folder, made at the end of the browser when the fragment has none.
ZmoRef<QoxNode> GetSketchRigidSetsFolder(const ZmoRef<QoxFragment>& fragment);
// An empty definition, last in the folder of definitions.
ZmoRef<QoxSketchRigidSetDef> NewSketchBlockDef(const ZmoRef<QoxFragment>& fragment);
// An instance of the definition in the sketch, shown under it.
ZmoRef<QoxRigidSetInstance2> PlaceBlock(const ZmoRef<QoxPlanarSketch>& sketch,
                                        const ZmoRef<QoxSketchRigidSetDef>& definition,
                                        const ZuGeMatrix2d& transform);
// Shows the instance under `parent` with the label given, or else its definition's label and its
// index, as "Block1:2".
void UpdateBrowserForInstance(const ZmoRef<QoxRigidSetInstance2>& instance,
                              const ZmoRef<QoxPlanarSketch>& sketch, const ZmoRef<QoxNode>& parent,
                              const std::wstring& label = {});
// Shows the instances nested in the instance's definition under it, and theirs under them, each
// once however often it is asked.
void ShowNestedInstances(const ZmoRef<QoxRigidSetInstance2>& instance);

}  // namespace QoxSketchUtil
