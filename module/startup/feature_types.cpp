#include "module/startup/feature_types.h"

#include "module/derive/bodies/features/feature_interfaces.h"
#include "module/derive/occurrences/occ_feature.h"
#include "module/features/coil/coil.h"
#include "module/features/combine/combine.h"
#include "module/features/decal/decal.h"
#include "module/features/delete_face/delete_face.h"
#include "module/features/emboss/emboss.h"
#include "module/features/rib/rib.h"
#include "module/features/shell/shell.h"
#include "module/features/split/split.h"
#include "module/features/split/split_body.h"
#include "module/features/shell/shell.h"
#include "module/features/transformation/transformation.h"
#include "platform/model/feature_interface/feature_interface.h"

namespace {

template <typename Interface>
QoxFeatExtLib::FeatureInterfaceInfo Record(const WyxGUID& guid) {
  auto interface = std::make_unique<const Interface>();
  std::wstring name = interface->GetDisplayName();
  return {std::move(name), guid, std::move(interface)};
}

}  // namespace

std::vector<QoxFeatExtLib::FeatureInterfaceInfo> ModuleFeatureTypes() {
  std::vector<QoxFeatExtLib::FeatureInterfaceInfo> types;
  types.push_back(Record<QoxFeatureInterfaceBodyInitializer>(QoxBodyInitializer::g_guid));
  types.push_back(
      Record<QoxFeatureInterfaceCompositeBodyInitializer>(QoxCompositeBodyInitializer::g_guid));
  types.push_back(Record<QoxFeatureInterfaceDerivedBodyCopier>(QoxDerivedBodyCopier::g_guid));
  types.push_back(
      Record<QoxFeatureInterfaceSurfaceBodyInitializer>(QoxSurfaceBodyInitializer::g_guid));
  types.push_back(Record<QoxFeatureInterfaceWorkBodyInitializer>(QoxWorkBodyInitializer::g_guid));
  types.push_back(Record<QoxFeatureInterfaceCoil>(QoxCoil::g_guid));
  types.push_back(Record<QoxFeatureInterfaceCombine>(QoxCombine::g_guid));
  types.push_back(Record<QoxFeatureInterfaceDerivedOccBoolean>(QoxDerivedOccBoolean::g_guid));
  types.push_back(Record<QoxFeatureInterfaceDeleteFace>(QoxDeleteFace::g_guid));
  types.push_back(Record<QoxFeatureInterfaceShell>(QoxShell::g_guid));
  types.push_back(Record<QoxFeatureInterfaceTransformation>(QoxTransformation::g_guid));
  types.push_back(Record<QoxFeatureInterfaceEmboss>(QoxEmboss::g_guid));
  types.push_back(Record<QoxFeatureInterfaceRib>(QoxRib::g_guid));
  types.push_back(Record<QoxFeatureInterfaceSplit>(QoxSplit::g_guid));
  types.push_back(Record<QoxFeatureInterfaceSplitBody>(QoxSplitBody::g_guid));
  types.push_back(Record<QoxFeatureInterfaceDecal>(QoxDecal::g_guid));
  return types;
}
