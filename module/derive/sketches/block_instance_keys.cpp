#include "module/derive/sketches/block_instance_keys.h"

#include "module/derive/sketches/block_def_keys.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/comp_node.h"
#include "module/storage/meta_type_library.h"
#include "module/storage/migration_plan.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/sketches/sketch_blocks.h"

TVQO_DEFINE(QoxSBInstanceKeyBuilder, "{1C0E2EA7-743C-4A14-B1AF-3C7919AC7CED}", .revision = 1,
            .reads_older = {0});

namespace {

// Files of the first revision showed a derived instance without the instances nested in its
// definition. An instance that shows as many children as its definition holds instances is left
// as it is; otherwise its instance children are made those of the definition, in its order.
void RepairNestedChildren(const ZmoRef<QoxRigidSetInstance2>& instance) {
  const auto definition = instance ? instance.Peek()->GetDefinition() : nullptr;
  if (!definition || !instance.Peek()->IsBrowserVisible()) return;
  const auto wanted = definition.Peek()->GetNestedInstances();
  const auto children = QoxBrowserUtil::GetBrowserChildren(instance);
  if (children.size() == wanted.size()) return;
  for (const auto& child : children)
    if (ZmoIs<QoxRigidSetInstance2>(child)) QoxBrowserUtil::RemoveBrowserChild(instance, child);
  for (const auto& nested : wanted) QoxBrowserUtil::AppendNestedBrowserChild(instance, nested);
}

class QoxOlkDerSBInstBrowserAttrMigrator : public ZmoSegmentMigrator {
 public:
  QoxOlkDerSBInstBrowserAttrMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxOlkDerSBInstBrowserAttrMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto object = context->Object(i);
      if (const auto instance = ZmoCast<QoxSBInstanceKeyBuilder>(object)) {
        RepairNestedChildren(ZmoCast<QoxRigidSetInstance2>(instance.Peek()->GetTrgNode()));
      } else if (const auto key = ZmoCast<QoxSketchBlockDefKeyBuilder>(object)) {
        const auto definition = ZmoCast<QoxSketchRigidSetDef>(key.Peek()->GetTrgNode());
        if (!definition) continue;
        for (const auto& nested : definition.Peek()->GetNestedInstances())
          RepairNestedChildren(nested);
      }
    }
  }
};

QoxOlkDerSBInstBrowserAttrMigrator g_migrator;

}  // namespace

WyxResult QoxSBInstanceKeyBuilder::PostRestoreMigrate(ZmoMetaContext&) {
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(GetSegment(), &g_migrator))
    context->Add(this);
  return {};
}

WyxResult QoxSketchBlockDefKeyBuilder::PostRestoreMigrate(ZmoMetaContext&) {
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(GetSegment(), &g_migrator))
    context->Add(this);
  return {};
}

void QoxSBInstanceKeyBuilder::AppendNestedInstanceBrowserChildren(
    const ZmoRef<QoxRigidSetInstance2>& instance) {
  QoxSketchUtil::ShowNestedInstances(instance);
}

bool TvxSBInstanceSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                   const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  key_builder = Zmo::New<QoxSBInstanceKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}

bool QoxSBInstanceKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                          const ZmoRef<QoxFragment>& fragment) {
  const auto sketch = SketchKey();
  // A source instance without a derived counterpart leaves the target null.
  const auto instance =
      sketch ? sketch.Peek()->GetDerivedEntity<QoxRigidSetInstance2>(GetSrcNode()) : nullptr;
  SetTrgNode(instance);
  // A member of a part family numbers its instances afresh.
  if (const auto owner = GetParentCompSrcKey();
      instance && owner && owner.Peek()->DerivesFamilyMember())
    instance->GenerateInstanceIndex();
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

ZmoRef<QoxSBInstanceKeyBuilder> QoxSketch2dKeyBuilder::FindSBInstanceKeyBuilder(
    uint32_t source_id) const {
  for (const auto& key : GetChildKeysOf<QoxSBInstanceKeyBuilder>())
    if (key->GetSrcNodeId() == source_id) return key;
  return nullptr;
}

bool QoxSBInstanceKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) {
  const auto source = ZmoCast<QoxRigidSetInstance2>(GetSrcNode());
  // The source instance, or its definition, may be gone.
  const auto definition = source ? source.Peek()->GetDefinition() : nullptr;
  const auto owner = GetParentCompSrcKey();
  const TvxDerivedCompSrcKey* component = nullptr;
  for (const HlxBaseDerivedNode* above = node; above && !component; above = above->GetParent())
    if (const auto* found = dynamic_cast<const TvxDerCompMultiNode*>(above))
      component = found->GetCompKey();
  if (definition && owner && component &&
      !QoxSketchBlockDefKeyBuilder::EnsureDerived(*component, *owner, definition, nodes))
    return false;
  return QoxDerivedObjKeyBuilder::OnPostSynchronize(node, nodes);
}

bool QoxSBInstanceKeyBuilder::OnDestroy() {
  if (const auto sketch = SketchKey()) sketch->RemoveSketchGeom(GetSrcNodeId());
  return QoxDerivedObjKeyBuilder::OnDestroy();
}

bool QoxSBInstanceKeyBuilder::OnGetNewBrowserParent(
    const ZmoRef<QoxNode>&, ZmoRef<QoxNode>& parent,
    QoxBrowserUtil::EInsertionLocationType& location) {
  const auto sketch = SketchKey();
  parent = sketch ? sketch.Peek()->GetTrgNode() : nullptr;
  location = QoxBrowserUtil::kLastChild;
  return true;
}

bool QoxSBInstanceKeyBuilder::OnUpdateBrowser(bool built) {
  if (!QoxDerivedObjKeyBuilder::OnUpdateBrowser(built)) return false;
  AppendNestedInstanceBrowserChildren(ZmoCast<QoxRigidSetInstance2>(GetTrgNode()));
  return true;
}

bool QoxSBInstanceKeyBuilder::OnCanVerifySharedState(const ZmoRef<QoxNode>& source,
                                                     QoxComputeContext* context) const {
  const auto sketch = SketchKey();
  const auto ent = sketch ? sketch.Peek()->GetParent() : nullptr;
  return ent && ent.Peek()->GetState() == DerivedState::kMixed &&
         QoxDerivedObjKeyBuilder::OnCanVerifySharedState(source, context);
}

DependentRole QoxSBInstanceKeyBuilder::OnIsInUse(const ZmoRef<QoxNode>& node) const {
  if (ZmoIs<QoxPlanarSketch>(node) || ZmoIs<QoxSolver>(node)) return DependentRole::kNoUse;
  return QoxDerivedObjKeyBuilder::OnIsInUse(node);
}
