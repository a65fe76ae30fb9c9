// The boundary patch features: a surface body that covers the closed wires of a profile, and one
// spanned in space over loops of edges and wires, with conditions at its edges and guides inside.
#pragma once

#include "module/features/boundary_patch/patch_names.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

class QoxBody;
class QoxFeature;
class QoxWireSet;

class QoxBrepId;

namespace QoxBoundaryPatch {

inline constexpr WyxGUID g_guid{"{BA8E739F-B935-4D29-988E-C93B98D9868B}"};

enum State {
  kWires,  // QoxWireSet: the wires to cover
  kBody,   // QoxBody: the patch
};

}  // namespace QoxBoundaryPatch

namespace QoxBoundaryPatch3d {

inline constexpr WyxGUID g_guid{"{8A94BF8F-C57B-409A-AECE-3DF5537BACAD}"};

enum State {
  kWires,       // QoxWireSet: when it holds a wire, the patch covers it and the loops are not read
  kLoops,       // QoxBoundaryLoopSet
  kSegments,    // QoxBoundarySegmentSet: only its health counts
  kFactor,      // QoxReal: only its health counts
  kBody,        // QoxBody: the patch
  kGuideRails,  // declared a QoxBody; read only when it is a QoxGuideRailSet
};

// The reference to a face or an edge that the node stands on: the first of its immediate
// dependencies that is one. Null for a node without target, and for one that stands on none.
ZmoRef<QoxBrepId> FindDependencyBrepId(const ZmoRef<QoxNode>& node);

}  // namespace QoxBoundaryPatch3d

ZmoRef<QoxTemplate> QoxBoundaryPatchTemplateBuilder(ZmoSegment* segment);
WyxResult BoundaryPatchComputer(QoxComputeContext* context, QoxStates& states);
bool QoxBoundaryPatchStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

ZmoRef<QoxTemplate> QoxBoundaryPatch3dTemplateBuilder(ZmoSegment* segment);
WyxResult BoundaryPatch3dComputer(QoxComputeContext* context, QoxStates& states);
bool QoxBoundaryPatch3dStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceBoundaryPatch : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceBoundaryPatch();
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;

 protected:
  explicit QoxFeatureInterfaceBoundaryPatch(const QoxFeatExtLib::FeatureTraits& traits)
      : QoxFeatureInterface(traits) {}
};

class QoxFeatureInterfaceBoundaryPatch3d final : public QoxFeatureInterfaceBoundaryPatch {
 public:
  QoxFeatureInterfaceBoundaryPatch3d();
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
