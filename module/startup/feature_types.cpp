/*
 * Builds the list of feature interfaces that the module registers with the host's feature map and
 * later removes from it. Each entry joins a guid, a newly made interface object and the display
 * name that this object gives. Nothing is kept between calls: the module's entry code asks for the
 * list on attach and again on detach, so the two lists agree in their guids but hold different
 * interface objects. A further feature type joins by a row that names its interface class beside
 * its guid.
 */
#include "module/startup/feature_types.h"

#include "module/derive/bodies/features/feature_interfaces.h"
#include "module/derive/documents/linked_part/linked_part.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/features/boundary_patch/boundary_patch.h"
#include "module/features/coil/coil.h"
#include "module/features/combine/combine.h"
#include "module/features/decal/decal.h"
#include "module/features/delete_face/delete_face.h"
#include "module/features/emboss/emboss.h"
#include "module/features/extend/extend.h"
#include "module/features/feature_template/feature_template.h"
#include "module/features/fill_drain/fill_drain.h"
#include "module/features/freeform/freeform.h"
#include "module/features/loft/loft.h"
#include "module/features/replace_face/replace_face.h"
#include "module/features/rib/rib.h"
#include "module/features/ruled_surface/ruled_surface.h"
#include "module/features/shell/shell.h"
#include "module/features/split/split.h"
#include "module/features/split/split_body.h"
#include "module/features/stitch/stitch.h"
#include "module/features/taper/taper.h"
#include "module/features/thicken/thicken.h"
#include "module/features/thread/thread.h"
#include "module/features/transformation/transformation.h"
#include "module/features/trim/trim.h"
#include "module/features/tspline/tspline.h"
#include "platform/model/feature_interface/feature_interface.h"

namespace {

// No argument lets Interface be deduced, so each call names it. The class needs a default
// constructor and a GetDisplayName that can be called on a const object.
template <typename Interface>
QoxFeatExtLib::FeatureInterfaceInfo Record(const WyxGUID& guid) {
  auto interface = std::make_unique<const Interface>();
  // Read while `interface` still owns the object; the move in the next statement leaves it null.
  std::wstring name = interface->GetDisplayName();
  return {std::move(name), guid, std::move(interface)};
}

}  // namespace

std::vector<QoxFeatExtLib::FeatureInterfaceInfo> ModuleFeatureTypes() {
  // The braces form an initializer list, from which the vector copies its elements, so a record
  // has to stay copyable: with a std::unique_ptr inside it, this would not compile. A guid and its
  // interface class belong together only by standing in the same row, and the compiler can't tell
  // a wrong pair.
  return {
      Record<QoxFeatureInterfaceCoil>(QoxCoil::g_guid),
      Record<QoxFeatureInterfaceDecal>(QoxDecal::g_guid),
      Record<QoxFeatureInterfaceDeleteFace>(QoxDeleteFace::g_guid),
      Record<QoxFeatureInterfaceDerivedOccBoolean>(QoxDerivedOccBoolean::g_guid),
      Record<QoxFeatureInterfaceBodyInitializer>(QoxBodyInitializer::g_guid),
      Record<QoxFeatureInterfaceDerivedBodyCopier>(QoxDerivedBodyCopier::g_guid),
      Record<QoxFeatureInterfaceWorkBodyInitializer>(QoxWorkBodyInitializer::g_guid),
      Record<QoxFeatureInterfaceSurfaceBodyInitializer>(QoxSurfaceBodyInitializer::g_guid),
      Record<QoxFeatureInterfaceEmboss>(QoxEmboss::g_guid),
      Record<QoxFeatureInterfaceRib>(QoxRib::g_guid),
      Record<QoxFeatureInterfaceShell>(QoxShell::g_guid),
      Record<QoxFeatureInterfaceSplit>(QoxSplit::g_guid),
      Record<QoxFeatureInterfaceCombine>(QoxCombine::g_guid),
      Record<QoxFeatureInterfaceSplitBody>(QoxSplitBody::g_guid),
      Record<QoxFeatureInterfaceTransformation>(QoxTransformation::g_guid),
      Record<QoxFeatureInterfaceKnit>(QoxKnit::g_guid),
      Record<QoxFeatureInterfaceExtend>(ExtendUtil::GetExtendGuid()),
      Record<QoxFeatureInterfaceRuledSurface>(QoxRuledSurface::g_guid),
      Record<QoxFeatureInterfaceReplaceFace>(QoxReplaceFace::g_guid),
      Record<QoxFeatureInterfaceFillDrain>(QoxFillDrain::g_guid),
      Record<QoxFeatureInterfaceLoft>(QoxLoft::g_guid),
      Record<QoxFeatureInterfaceTaperEdge>(QoxTaperEdge::g_guid),
      Record<QoxFeatureInterfaceTaperShadow>(QoxTaperShadow::g_guid),
      Record<QoxFeatureInterfaceThicken>(QoxThicken::g_guid),
      Record<QoxFeatureInterfaceTrim>(QoxTrim::g_guid),
      Record<QoxFeatureInterfaceThread>(QoxThread::g_guid),
      Record<QoxFeatureInterfaceCompositeBodyInitializer>(QoxCompositeBodyInitializer::g_guid),
      Record<QoxFeatureInterfaceBoundaryPatch>(QoxBoundaryPatch::g_guid),
      Record<QoxFeatureInterfaceBoundaryPatch3d>(QoxBoundaryPatch3d::g_guid),
      Record<QoxFeatureInterfaceVelormFreeform>(QoxVelormFreeform::g_guid),
      Record<QoxFeatureInterfaceTSplineFeature>(QoxTSplineFeature::g_guid),
      Record<QoxFeatureInterfaceMotiva>(QoxMotiva::g_guid),
      Record<QoxFeatureInterfaceLinkedPart>(QoxLinkedPart::g_guid),
  };
}
