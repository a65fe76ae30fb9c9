// For other modules that copy sketch geometry into a derived part: a clone that accepts this
// visitor gets the values of the source set by SetGeom2Src, under the sketch transform. A source of
// another kind leaves the clone untouched, and 3-D geometry is not visited.
#pragma once

#include <set>

#include "platform/geometry/matrix2d.h"
#include "platform/geometry/matrix3d.h"
#include "platform/model/core/node.h"
#include "platform/model/geometry/sketch_visitor.h"

class QoxDerivedPartCopier;
class QoxGeometry;
class QoxGeometry2;

struct QoxNodeChronoIDCompare {
  bool operator()(const ZmoRef<QoxNode>& a, const ZmoRef<QoxNode>& b) const;
};

class QoxDerivedPartGeometryVisitor : public QoxSketchVisitor {
 public:
  using NodesByAge = std::set<ZmoRef<QoxNode>, QoxNodeChronoIDCompare>;

  // The sets are the caller's, and must outlive the visitor.
  QoxDerivedPartGeometryVisitor(QoxNodeSet& nodes_to_register,
                                const ZuGeMatrix3d& geometry_transform,
                                const ZmoRef<QoxDerivedPartCopier>& copier,
                                NodesByAge* converted = nullptr, NodesByAge* converted_3d = nullptr,
                                QoxNodeSet* nodes_to_delete = nullptr);

  QoxNodeSet& GetNodesToRegister() const { return nodes_to_register_; }
  const ZuGeMatrix3d& GetGeomTransform() const { return geometry_transform_; }
  const ZmoRef<QoxDerivedPartCopier>& GetDerivedPartCopier() const { return copier_; }
  NodesByAge* GetConvertedSketchGeomSetPtr() const { return converted_; }
  NodesByAge* GetConvertedSketch3dGeomSetPtr() const { return converted_3d_; }
  QoxNodeSet* GetDeleteNodes() const { return nodes_to_delete_; }

  const ZuGeMatrix2d& GetSketchTransform() const { return sketch_transform_; }
  void SetSketchTransform(const ZuGeMatrix2d& transform) { sketch_transform_ = transform; }
  bool IsFlatPatternProcessing() const { return is_flat_pattern_processing_; }
  void SetFlatPatternProcessing(bool is) { is_flat_pattern_processing_ = is; }
  void SetGeom2Src(const ZmoRef<QoxGeometry2>& source) { source_ = source; }

  // A clone with its attributes, in the copier's part unless the commander maps its fragment;
  // null on failure.
  ZmoRef<QoxGeometry> CloneGeometry(const ZmoRef<QoxGeometry>& source,
                                    ZmoCloneCommander& commander) const;

  using QoxSketchVisitor::Visit;
  void Visit(const ZmoRef<QoxPoint2>& clone) override;
  void Visit(const ZmoRef<QoxLine2>& clone) override;
  void Visit(const ZmoRef<QoxArc2>& clone) override;
  void Visit(const ZmoRef<QoxEllipticArc2>& clone) override;
  void Visit(const ZmoRef<QoxSpline2>& clone) override;
  void Visit(const ZmoRef<QoxRefSpline>& clone) override;

 protected:
  explicit QoxDerivedPartGeometryVisitor(QoxNodeSet& nodes_to_register)
      : nodes_to_register_(nodes_to_register) {}

 private:
  QoxNodeSet& nodes_to_register_;
  ZuGeMatrix3d geometry_transform_;
  ZmoRef<QoxDerivedPartCopier> copier_;
  NodesByAge* converted_ = nullptr;
  NodesByAge* converted_3d_ = nullptr;
  QoxNodeSet* nodes_to_delete_ = nullptr;
  ZuGeMatrix2d sketch_transform_;
  bool is_flat_pattern_processing_ = false;
  ZmoRef<QoxGeometry2> source_;
};
