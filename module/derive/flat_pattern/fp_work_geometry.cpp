#include "module/derive/flat_pattern/fp_work_geometry.h"

#include "module/storage/meta_type_library.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/services/document_services.h"
#include "platform/services/flat_pattern_util.h"
#include "platform/storage/database.h"

TVQO_DEFINE(QoxDerivedFPWorkGeomFolderKeyBuilder, "{CF4AEA64-56A5-4CE2-ACAC-597CC5433D97}");
TVQO_DEFINE(QoxFPWorkAxisKeyBuilder, "{3E697594-2951-4627-AE66-CEEC661D3127}");
TVQO_DEFINE(QoxFPWorkPlaneKeyBuilder, "{08FCC0C3-D64A-46BC-B03E-230BF12C92AD}");
TVQO_DEFINE(QoxFPWorkPointKeyBuilder, "{3ABA0CAE-8E3F-443F-9746-95D9E5C0BBDA}");

namespace {

// The node of that id in the component's flat pattern, never in the component itself.
ZmoRef<QoxNode> NodeInFlatPattern(const ZmoRef<QoxComponent>& component, uint32_t node_id) {
  const auto flat_pattern = FlatPatternOfComponent(component);
  return flat_pattern && node_id != 0 ? flat_pattern->GetFragment()->GetNode(node_id) : nullptr;
}

// Tells the flat-pattern service which stage of the derive the document is at.
void MarkStage(const ZmoRefBase& object, WyxGUID (SvxFlatPatternUtil::*stage)(ZmoDatabase*) const) {
  SvxFlatPatternUtil* service = SvxFlatPatternUtil::Get();
  ZmoDatabase* document = Zmo::DatabaseOf(object);
  if (service && document) service->SetDocumentGuid(document, (service->*stage)(document));
}

}  // namespace

ZmoRef<QoxFlatPattern> FlatPatternOfComponent(const ZmoRef<QoxComponent>& component) {
  const SvxPart* part = component ? SvxPart::Of(component) : nullptr;
  return part ? part->GetFlatPattern() : nullptr;
}

WyxResult QoxDerivedFPWorkGeomFolderKeyBuilder::OnCompute(QoxComputeContext* context,
                                                          QoxNodeSet& nodes) {
  MarkStage(this, &SvxFlatPatternUtil::GetComputeGuid);
  return QoxDerivedFolderKeyBuilder::OnCompute(context, nodes);
}

WyxResult QoxDerivedFPWorkGeomFolderKeyBuilder::OnFinalCompute(QoxComputeContext* context,
                                                               QoxNodeSet& nodes) {
  MarkStage(this, &SvxFlatPatternUtil::GetFinalComputeGuid);
  return QoxDerivedFolderKeyBuilder::OnFinalCompute(context, nodes);
}

bool QoxDerivedFPWorkGeomFolderKeyBuilder::OnNotifPreComputeNode(const ObjKey&, ZmoRef<QoxNode>&,
                                                                 ZmoRef<QoxFragment>& fragment) {
  const auto flat_pattern =
      fragment ? FlatPatternOfComponent(fragment.Peek()->GetContainer()) : nullptr;
  if (!flat_pattern) return false;
  fragment = flat_pattern->GetFragment();
  return true;
}

bool QoxDerivedFPWorkGeomFolderKeyBuilder::OnNotifGetNewBrowserParent(
    const ObjKey&, const ZmoRef<QoxNode>&, ZmoRef<QoxNode>& parent,
    QoxBrowserUtil::EInsertionLocationType& location) {
  const auto flat_pattern = FlatPatternOfComponent(GetTrgComp());
  if (!flat_pattern) return false;
  parent = flat_pattern->GetStopNode();
  location = QoxBrowserUtil::kBefore;
  return true;
}

ZmoRef<QoxNode> QoxFPWorkAxisKeyBuilder::GetSrcNode() const {
  return NodeInFlatPattern(GetSrcOccComp(), GetSrcNodeId());
}
ZmoRef<QoxNode> QoxFPWorkPlaneKeyBuilder::GetSrcNode() const {
  return NodeInFlatPattern(GetSrcOccComp(), GetSrcNodeId());
}
ZmoRef<QoxNode> QoxFPWorkPointKeyBuilder::GetSrcNode() const {
  return NodeInFlatPattern(GetSrcOccComp(), GetSrcNodeId());
}

bool TvxDerivedFPWorkGeomFolderSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                                const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!key_builder) key_builder = Zmo::New<QoxDerivedFPWorkGeomFolderKeyBuilder>(ent, ent);
  return TvxDerivedFolderSrcKey::OnCreate(key_builder, ent);
}

template <typename KeyBuilder>
ZmoRef<QoxNode> TvxFPWorkGeomSrcKey<KeyBuilder>::GetSrcNode() const {
  return NodeInFlatPattern(GetSrcComp(), GetNodeId());
}

template class TvxFPWorkGeomSrcKey<QoxFPWorkAxisKeyBuilder>;
template class TvxFPWorkGeomSrcKey<QoxFPWorkPlaneKeyBuilder>;
template class TvxFPWorkGeomSrcKey<QoxFPWorkPointKeyBuilder>;
