/*
 * Derives one member of a part family into a target part. The root node holds the chosen table
 * row, turns it into derive states in the definition tree and stores it in a row descriptor on the
 * copier. At compute the component key builder reads that row, has the member's bodies and
 * geometry made, and keeps them in two maps from source node to member object. GetSrcObj answers
 * from these maps until OnFinalCompute empties them. A new derive needs its member chosen before
 * OnInitialize, which refuses rows that are not usable.
 */
#include "module/derive/family/famlet.h"

#include <algorithm>

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/flat_pattern/flat_pattern_key_builder.h"
#include "module/derive/flat_pattern/fp_work_geometry.h"
#include "module/derive/kuplets/kuplet_folder.h"
#include "module/derive/kuplets/kuplet_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/work_geometry/work_geometry_key_builders.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/paths.h"
#include "platform/derive/entities/entity_iterator.h"
#include "platform/derive/transform_constraint.h"
#include "platform/kernel/body.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/brep_cache.h"
#include "platform/model/documents/part.h"
#include "platform/model/documents/parts_list.h"
#include "platform/model/families/family_util.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/parameters/parameter_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/services/attrib_host.h"
#include "platform/services/document_services.h"
#include "platform/services/flat_pattern_util.h"
#include "platform/services/scene_access_util.h"

TVQO_DEFINE(QoxDerivedFamletCompKeyBuilder, "{207C8609-B568-4BF2-B87D-A734F5DA5C90}");
TVQO_DEFINE(QoxFamletCopier, "{338634AC-69B3-4F67-983C-8578F3A19A29}");

namespace {

using enum FolderType;

// The ids of a member's objects count down from here, clear of the ids that the target gives.
constexpr uint32_t kTopOfMemberIds = 0x80000000;
constexpr char kSource[] = "Derived/Famlet";

// Gives the target the source's set of that name, in place of its own. False when it cannot be
// read or written; true also when the source has no such set, and the target's stays then.
bool CopyNamedAttributeSet(const std::wstring& name, const ZmoRef<QoxObject>& source,
                           const ZmoRef<QoxObject>& target) {
  const SvxAttribHost* from = SvxAttribHost::Of(source);
  const QoxAttributeSets* sets = from ? from->FindAttribSets(source) : nullptr;
  // A source with no sets at all gives false here, while one that has other sets but not this one
  // gives true below.
  if (!sets || sets->empty()) return false;
  const QoxAttributeSet* set = SvxAttribHost::FindAttribSet(*sets, name);
  if (!set) return true;
  SvxAttribHost* to = SvxAttribHost::Of(target);
  if (!to || !target) return false;
  to->PutAttribSet(target, *set);
  return true;
}

// A derived parameter is in the target's parts list when its source is in the source's.
void SyncBOMParamCacheUpdater(const ZmoRef<QoxReal>& source, const ZmoRef<QoxReal>& target) {
  using Updater = QoxBOMParamCacheUpdater;
  const auto theirs = Updater::FindParamCacheUpdater(source);
  auto ours = Updater::FindParamCacheUpdater(target);
  if (!theirs && ours) {
    target->DeleteAttribute(ours);
  } else if (theirs && !ours) {
    // Reached when the source is listed and the target is not. The settings hang on the component
    // that contains the target's fragment; without them the parameter stays unlisted. Where they
    // are not discrete, the component's updater for them is removed before the parameter gets its
    // own.
    const auto fragment = target->GetFragment();
    const auto component = fragment ? ZmoCast<QoxComponent>(fragment->GetContainer()) : nullptr;
    const NlxBOMSettings* settings = QoxBOMSettingsAttribute::Of(component);
    if (!settings) return;
    if (!settings->IsDiscrete()) Updater::RemoveParamCacheUpdater(component, *settings);
    ours = Updater::AddParamCacheUpdater(target, settings->GetID());
  }
  // The list shows the value that the derive gave.
  if (ours && ours.Peek()->GetCachedValue() != target->GetValue()) ours->Compute();
}

}  // namespace

// The member's component key builder.

void QoxDerivedFamletCompKeyBuilder::SetSpecialNodeId(const ZmoRef<QoxNode>& node) {
  // Moves the node to the reserved id and hands its old number back. A node that had id 57 gets
  // the reserved one, and 57 becomes the fragment's next id, provided no node holds it by then. A
  // second call changes nothing, because the node already has the reserved id.
  const uint32_t special = QoxDeselTable::GetSpecialFamletNodeId(nullptr);
  if (!node || node->GetNodeId() == special || !node->GetFragment()) return;
  const uint32_t old = node->GetNodeId();
  const auto fragment = node->GetFragment();
  fragment->ResetNodeId(node, special);
  if (!fragment->GetNode(old)) fragment->SetNextNodeId(old);
}

// The steps build on each other: the row is refreshed, the wanted source nodes are gathered, the
// member's objects are made for them, and the base's OnCompute runs last, when GetSrcObj can
// already answer with those objects.
WyxResult QoxDerivedFamletCompKeyBuilder::OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  const auto copier = ZmoCast<QoxFamletCopier>(GetCopier());
  const auto row = copier ? copier->GetRowDescriptor() : nullptr;
  const auto source = ZmoCast<QoxPart>(GetSrcComp());

  // The member follows its row as the family's table has it now.
  if (const auto table = QoxDeselTable::ActiveOf(source); table && row) row->Refresh(*table);

  // Must come before the maps are filled: the null slots set below would overwrite objects left by
  // an earlier compute, and nothing would destroy those then.
  DropMemberObjects();
  std::vector<ZmoRef<QoxBody>> source_bodies;
  for (QoxBaseDerivedEntIterator it(GetParent(), true); !it.IsDone(); ++it) {
    const auto object = ZmoCast<QoxDerivedObjKeyBuilder>(it.GetKey());
    // Kuplets get no slot in either map, so GetSrcObj finds no member object for them.
    if (ZmoIs<QoxKupletKeyBuilder>(object)) continue;
    const auto node = object ? object->GetSrcNode() : nullptr;
    if (!node) continue;
    // Solid bodies are gathered in a list of their own, since the member's solids come back by
    // node id. For the other nodes a null slot in a map is the request, and
    // GetMemberBodiesAndGeoms is given both maps to fill.
    if (const auto body = ZmoCast<QoxBody>(node); body && body->GetType() == Gyx::BodyType::kSolid)
      source_bodies.push_back(body);
    else if (FolderTypeOf(node, Classify::kThorough) == kFPWorkGeometry)
      member_fp_work_geoms_[node] = nullptr;
    else
      member_objects_[node] = nullptr;
  }

  // The kernel bodies and the two caches belong to this method once the call returns. What is not
  // handed on further down is deleted or destroyed here, and that includes what came back when ok
  // is false, which is acted on only near the end.
  QoxPartDeselUtil::MemberBodies bodies, flat_pattern_bodies;
  ZmoRef<QoxBrepCacheAttribute> flat_pattern_cache, body_cache;
  std::wstring text;
  const bool ok = QoxPartDeselUtil::GetMemberBodiesAndGeoms(
      source, row, &bodies, &flat_pattern_bodies, member_objects_, member_fp_work_geoms_,
      flat_pattern_cache, body_cache, text);

  // The member's work features are drawn as large as the source's.
  if (SvxSceneAccessUtil* scene = SvxSceneAccessUtil::Of(source))
    for (const auto& [node, member] : member_objects_)
      if (ZmoIs<QoxGeometry3>(node) && ZmoIs<QoxGeometry3>(member))
        scene->SetExtents(member, scene->GetExtents(node));

  // Filled by DeriveMemberBody when a body first needs the tree, and passed by reference so that
  // later bodies use the same one.
  HlxRootDerivedNode* root = nullptr;
  for (const auto& [id, geometry] : bodies) {
    const auto node = source ? source->GetFragment()->GetNode(id) : nullptr;
    // The id names no node of the family's part, so no map key exists for the body and it is
    // deleted.
    if (!node) {
      obx::delete_entity(geometry);
      continue;
    }
    const auto body = Zmo::New<QoxBody>(Zmo::TransientSegment(Zmo::kTransacted), nullptr);
    body->SetModelerBody(geometry);
    member_objects_[node] = body;
    DeriveMemberBody(node, root);
  }
  // A body that the member lacks is derived empty.
  for (const auto& body : source_bodies)
    if (!member_objects_[body]) {
      // Without this entry GetSrcObj would answer false with the family's own body. If the family
      // has solids 10 and 20 and the member returned only 10, then 20 gets an empty body.
      const auto empty = Zmo::New<QoxBody>(Zmo::TransientSegment(Zmo::kTransacted), nullptr);
      empty->SetModelerBody(obx::make_empty_body(ObxScratchPartition::GetScratchPartition()));
      member_objects_[body] = empty;
    }

  const auto target = GetTrgComp();
  for (const std::wstring& name : {QoxPartDeselUtil::GetHarnessAttributeSetNameStr(),
                                   QoxPartDeselUtil::GetPipingAttributeSetNameStr()})
    (void)CopyNamedAttributeSet(name, source, target);

  // The flat pattern is made once the derive's features have named the bodies that it lies on,
  // and its work features after it.
  if (const auto flat_pattern = FindChildKeyBuilder<QoxFlatPatternKeyBuilder>()) {
    // The flat pattern's key builder takes over the bodies, the cache and the text. It exists only
    // if OnPostSynchronize has added its leaf.
    flat_pattern->SetData(std::move(flat_pattern_bodies), flat_pattern_cache, text);
    if (const auto collector = GetDerCollector()) {
      collector->AddForDelayedCompute(flat_pattern->GetParent());
      if (const auto folder = FindFolder(kFPWorkGeometry)) collector->AddForDelayedCompute(folder);
    }
  } else {
    // No key builder takes these, so they are freed here. The body cache below is handed on or
    // destroyed in the same way.
    for (const auto& [id, geometry] : flat_pattern_bodies) obx::delete_entity(geometry);
    Zmo::Destroy(flat_pattern_cache);
  }
  // The derived solids carry the member's brep component.
  if (const auto folder = FindChildKeyBuilder<QoxDerivedBodyFolderKeyBuilder>())
    folder->SetData(body_cache);
  else
    Zmo::Destroy(body_cache);

  // A failed lookup marks the copier and the target sick but does not stop the compute. The
  // component is told of success as well, by a false value, so its report follows the latest
  // compute.
  if (!ok) {
    if (copier) copier->SetSick();
    if (target) target->SetSick();
  }
  if (SvxComponent* component = SvxComponent::Of(target)) component->ReportMemberLookup(!ok);
  return QoxDerivedCompKeyBuilder::OnCompute(context, nodes);
}

void QoxDerivedFamletCompKeyBuilder::DeriveMemberBody(const ZmoRef<QoxNode>& source,
                                                      HlxRootDerivedNode*& root) {
  // If a key builder for the body exists already, setting the state of its parent is enough.
  // Adding the object again is left to the case where none is found.
  if (const ObjKey object = FindSrcKeyOf(source, kNone)) {
    if (const auto& ent = object.Peek()->GetParent()) ent->SetState(DerivedState::kDerived);
    return;
  }
  // The definition tree of the last synchronize knows the body; without one it is opened again
  // from the derive, and a body that neither knows stays out.
  const auto copier = GetCopier();
  if (!root && copier)
    root = copier->GetRootNode() ? copier->GetRootNode() : copier->OpenRootNode();
  // A root of another class gives null here, and the body is then left out without a message.
  const auto* member = dynamic_cast<const TvxRootFamletNode*>(root);
  if (const TvxDerivedObjSrcKey* key = member ? member->FindSrcKeyOf(source) : nullptr)
    (void)AddObj(key);
}

bool QoxDerivedFamletCompKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node,
                                                       QoxNodeSet& nodes) {
  // Adds the leaf that OnCompute later looks for. The test for an existing key builder keeps a
  // repeated synchronize from adding a second one.
  const SvxFlatPatternUtil* service = SvxFlatPatternUtil::Get();
  const auto ent = ZmoCast<QoxMultiDerivedEnt>(GetParent());
  if (service && ent && service->HasFlatPattern(ZmoCast<QoxPart>(GetSrcComp())) &&
      !FindChildKeyBuilder<QoxFlatPatternKeyBuilder>())
    ent->AddLeafWith<QoxFlatPatternKeyBuilder>();
  return QoxDerivedCompKeyBuilder::OnPostSynchronize(node, nodes);
}

WyxResult QoxDerivedFamletCompKeyBuilder::OnFinalCompute(QoxComputeContext* context,
                                                         QoxNodeSet& nodes) {
  // From here on GetSrcObj finds no member object and falls back to the source object itself, also
  // during the base's final compute.
  DropMemberObjects();
  return QoxDerivedCompKeyBuilder::OnFinalCompute(context, nodes);
}

void QoxDerivedFamletCompKeyBuilder::DropMemberObjects() {
  for (MemberMap* map : {&member_objects_, &member_fp_work_geoms_}) {
    // Slots that were never filled hold null and are skipped. Clearing the maps afterwards makes a
    // second call harmless, which matters because OnCompute and OnFinalCompute both call this.
    for (const auto& [source, member] : *map)
      if (member) Zmo::Destroy(member);
    map->clear();
  }
}

// Answers true with the member's object when a map holds one. A slot that is still null counts
// like a missing one: `used` is then the object passed in, and the result is true for 2-D sketch
// geometry alone.
bool QoxDerivedFamletCompKeyBuilder::GetSrcObj(const ZmoRef<QoxNode>& object,
                                               ZmoRef<QoxNode>& used) const {
  for (const MemberMap* map : {&member_objects_, &member_fp_work_geoms_})
    if (const auto found = object ? map->find(object) : map->end();
        found != map->end() && found->second) {
      used = found->second;
      return true;
    }
  used = object;
  // The member has no sketches of its own: its 2-D sketch geometry, block instances included, is
  // the family's.
  return ZmoIs<QoxGeometry2>(object);
}

bool QoxDerivedFamletCompKeyBuilder::OnNotifPreComputeNode(const ObjKey& object,
                                                           ZmoRef<QoxNode>& node,
                                                           ZmoRef<QoxFragment>& fragment) {
  // Lets a document parameter that the target already has under the same name serve as the derived
  // one. If the member has "Length" and so has the target, the target's "Length" is fixed, takes
  // over the member's definition and becomes the object's target node. The result is false in that
  // case, and true where the node is to go on as usual.
  if (!QoxDerivedCompKeyBuilder::OnNotifPreComputeNode(object, node, fragment)) return false;
  const auto member = ZmoCast<QoxReal>(node);
  // A node that is still the source's own is not a parameter made for the member, so it is not
  // matched by name.
  if (!member || node == object->GetSrcNode() || !member->IsDocumentParameter() || !fragment)
    return true;
  const auto own = ZmoCast<QoxReal>(fragment->Variables().Find(member->GetName()));
  if (!own || !own->IsDocumentParameter()) return true;
  own->SetFlag(QoxParameterFlag::kFixed | QoxParameterFlag::kReference);
  (void)QoxParamUtil::EditDerivedParameter(member, own);
  object->SetTrgNode(own);
  return false;
}

bool QoxDerivedFamletCompKeyBuilder::OnNotifUpdateNode(const ObjKey& object,
                                                       const ZmoRef<QoxNode>& node, bool& built) {
  // The attribute sets are copied for any object that has both ends, not for parameters alone;
  // OnCompute does the same for the two components.
  const auto target = object->GetTrgNode();
  const auto source = object->GetSrcNode();
  if (source && target)
    for (const std::wstring& name : {QoxPartDeselUtil::GetHarnessAttributeSetNameStr(),
                                     QoxPartDeselUtil::GetPipingAttributeSetNameStr()})
      (void)CopyNamedAttributeSet(name, source, target);
  const auto source_parameter = ZmoCast<QoxReal>(source);
  const auto target_parameter = ZmoCast<QoxReal>(target);
  // The export mark and the parts list entry are brought into line on each update, so a change
  // made to the source parameter after the first derive arrives as well.
  if (ZmoIs<QoxReal>(node) && source_parameter && target_parameter) {
    if (target_parameter->IsExportedParameter() != source_parameter->IsExportedParameter())
      target_parameter->SetExportedParameter(source_parameter->IsExportedParameter());
    SyncBOMParamCacheUpdater(source_parameter, target_parameter);
  }
  return QoxDerivedCompKeyBuilder::OnNotifUpdateNode(object, node, built);
}

bool QoxDerivedFamletCompKeyBuilder::OnNotifPostCompute(const ObjKey& object,
                                                        QoxComputeContext* context) {
  if (const auto target = ZmoCast<QoxGeometry3>(object->GetTrgNode())) {
    const auto source = ZmoCast<QoxGeometry3>(object->GetSrcNode());
    SvxSceneAccessUtil* scene = SvxSceneAccessUtil::Of(target);
    const auto work_feature = ZmoCast<QoxWorkGeomKeyBuilder>(object);
    // Only planes take their extents over here, and they need the key builder's placement for it.
    // Other work geometry goes straight on to the visibility.
    if (scene && ZmoIs<QoxPlane>(source) && work_feature)
      (void)scene->CopyExtents(source, target, work_feature->GetPlacement());
    bool visible = false;
    // The row has the first word. If it says nothing about the feature, a feature with harness
    // data is shown and any other is hidden.
    if (!FindMemberWorkFeatureVisibility(source, visible))
      visible = QoxPartDeselUtil::WorkFeatureHasAssocElectricalAttrib(source);
    // The scene is notified only when the visibility really changes, so a compute that alters
    // nothing sends no notice.
    if (target->IsVisible() != visible) {
      if (visible)
        target->SetVisible();
      else
        target->SetInvisible();
      if (scene) scene->NotifyVisibility(target);
    }
  }
  return QoxDerivedCompKeyBuilder::OnNotifPostCompute(object, context);
}

// The result tells whether the row decides the matter, and `visible` carries the decision. On
// false `visible` is left untouched, and OnNotifPostCompute then turns to the harness data.
bool QoxDerivedFamletCompKeyBuilder::FindMemberWorkFeatureVisibility(const ZmoRef<QoxNode>& source,
                                                                     bool& visible) const {
  const auto copier = ZmoCast<QoxFamletCopier>(GetCopier());
  const auto& row = copier ? copier->GetRowDescriptor() : nullptr;
  if (!ZmoIs<QoxGeometry3>(source) || !row || !row->IsUsable()) return false;
  const QoxDeselRow heading = row->GetHeadingRow();
  const QoxDeselRow data = row->GetDataRow();
  // The heading names the feature and the data cell of the same index holds its setting, so both
  // rows must run in step; IsUsable is asked before they are read.
  for (size_t i = 0; i < heading.size(); ++i) {
    ZmoRef<QoxNode> node;
    std::wstring text;
    if (!QoxPartDeselUtil::IsWorkFeature(heading[i].GetData(), source->GetFragment(), node, text) ||
        node != source)
      continue;
    // The assignment is also the return value: the feature is visible, and the row has decided.
    if (QoxPartDeselUtil::IsInclude(data[i].GetData())) return visible = true;
    if (QoxPartDeselUtil::IsExclude(data[i].GetData())) {
      visible = false;
      return true;
    }
  }
  return false;
}

// Counts down from the top by the source id, so that a source node leads to the same target id at
// each derive: source id 5 gives 0x7FFFFFFB. This holds for rows whose table version is at least
// kKeptNodeIds; older ones keep the base's numbering. A source id of 0 would give the top value
// itself and goes to the base too.
void QoxDerivedFamletCompKeyBuilder::DetermineNodeId(uint32_t source_id,
                                                     const ZmoRef<QoxNode>& target,
                                                     const ObjKey& object) {
  const auto copier = ZmoCast<QoxFamletCopier>(GetCopier());
  const auto row = copier ? copier->GetRowDescriptor() : nullptr;
  if (source_id != 0 && target && row &&
      row->GetTableVersionType() >= QoxDeselTable::kKeptNodeIds) {
    const uint32_t wanted = kTopOfMemberIds - source_id;
    if (target->GetNodeId() != wanted && target->GetFragment())
      target->GetFragment()->ResetNodeId(target, wanted);
    return;
  }
  QoxDerivedCompKeyBuilder::DetermineNodeId(source_id, target, object);
}

// The copier.

std::unique_ptr<HlxRootDerivedNode> QoxFamletCopier::OnGetRootNode() const {
  return std::make_unique<TvxRootFamletNode>();
}

void QoxFamletCopier::Fields(ZmoFields& f) { f(row_descriptor_); }

// The definition tree.

bool TvxDerivedFamletCompSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                          const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // A key builder that the caller has already supplied stands. The base then receives one that is
  // set and does not have to choose the class.
  if (!key_builder) key_builder = Zmo::New<QoxDerivedFamletCompKeyBuilder>(ent, ent);
  return TvxDerivedCompSrcKey::OnCreate(key_builder, ent);
}

void TvxDerFamletCompMultiNode::OnGetDerivableKuplets(const ZmoRef<QoxComponent>& component,
                                                      QoxNodes& objects) const {
  CollectComponentKuplets(component, objects);
}

bool TvxDerFamletCompMultiNode::OnCreateSrcKey(std::unique_ptr<TvxDerivedCompSrcKey>& key) const {
  // The key is made before the base call, so that the base finds the family's class of key in
  // place.
  if (!key) key = std::make_unique<TvxDerivedFamletCompSrcKey>();
  return TvxDerCompMultiNode::OnCreateSrcKey(key);
}

bool TvxDerFamletCompMultiNode::OnCreateSubSrcKey(const ZmoRef<QoxNode>& object,
                                                  std::unique_ptr<HlxDerivedSrcKey>& key) const {
  const auto geometry = ZmoCast<QoxGeometry3>(object);
  const auto flat_pattern = geometry ? FlatPatternOfComponent(GetSrcComp()) : nullptr;
  // The fragment tells the flat pattern's work geometry from that of the folded part, which also
  // consists of planes, lines and points. Geometry of any other class leaves the key null, and the
  // base decides about it.
  if (!key && flat_pattern && geometry->IsGeomFlagOn(QoxGeomFlag::kNotSketched) &&
      geometry->GetFragment() == flat_pattern->GetFragment()) {
    const uint32_t id = geometry->GetNodeId();
    if (ZmoIs<QoxPlane>(geometry))
      key = std::make_unique<TvxFPWorkPlaneSrcKey>(id);
    else if (ZmoIs<QoxLine3>(geometry))
      key = std::make_unique<TvxFPWorkAxisSrcKey>(id);
    else if (ZmoIs<QoxPoint3>(geometry))
      key = std::make_unique<TvxFPWorkPointSrcKey>(id);
  }
  return TvxDerCompMultiNode::OnCreateSubSrcKey(object, key);
}

bool TvxDerFamletCompMultiNode::OnGetDerivableEnts(QoxNodes& objects) const {
  if (!TvxDerCompMultiNode::OnGetDerivableEnts(objects)) return false;
  // These are the objects for which OnCreateSubSrcKey makes the flat pattern keys. They are added
  // only after the base has accepted the component.
  if (const auto flat_pattern = FlatPatternOfComponent(GetSrcComp()))
    for (const auto& geometry : flat_pattern->GetAllWorkGeometries()) objects.push_back(geometry);
  return true;
}

void TvxDerFamletCompMultiNode::OnBuildFolders(const QoxNodes* objects) {
  TvxDerCompMultiNode::OnBuildFolders(objects);
  // Also for a source without flat pattern, so that the member's tree has one shape.
  EnsureFolder(kFPWorkGeometry);
}

std::unique_ptr<TvxDerCompMultiNode> TvxRootFamletNode::OnCreatePrimaryNode(
    std::unique_ptr<HlxDerivedSrcKey>& root_key) const {
  // The root keeps the part's key: the copier binds its root entity to one.
  TvxRootDPNode::OnCreatePrimaryNode(root_key);
  // The node that the base call returned is dropped; what stays of that call is the key it put
  // into root_key.
  return std::make_unique<TvxDerFamletCompMultiNode>();
}

bool TvxRootFamletNode::SetDeselMember(const ZmoRef<QoxDeselTable>& table,
                                       const std::wstring& name) {
  const QoxDeselTable::Member* member = table ? table->FindMember(name) : nullptr;
  // Nothing is stored before the member is found, so after a failure an earlier choice still
  // stands with its table, rows and name.
  if (!member) return false;
  table_ = table;
  heading_ = table->GetHeadingRow();
  data_ = member->row;
  member_ = name;
  return true;
}

WyxResult TvxRootFamletNode::ChooseMember(const ZmoRef<QoxPart>& family, const std::wstring& name) {
  const std::wstring file = family ? Wyx::FileNameOf(family.GetTargetFile()) : std::wstring();
  const auto table = QoxDeselTable::ActiveOf(family);
  // The two failures are reported apart: a part without an active table is no family, and a family
  // may lack the member asked for.
  if (!table) return WyxResult::PostResultN(TvxMessage::kNotAFamily, kSource, {file});
  if (!SetDeselMember(table, name))
    return WyxResult::PostResultN(TvxMessage::kNoSuchMember, kSource, {file, name});
  return {};
}

bool TvxRootFamletNode::OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) {
  // Checked before the base opens the source, so a bad row costs no load. A member with 5 cells
  // under 6 headings is refused with both numbers in the message.
  if (!HasUsableRows())
    return RefuseSource(WyxResult::PostResultN(
        TvxMessage::kMemberRowUnequal, kSource,
        {member_, std::to_wstring(data_.size()), std::to_wstring(heading_.size())}));
  if (!TvxRootDPNode::OnInitialize(path, target)) return false;
  // Rows can be present without their table. OnBuildCopier needs the table for its version and
  // builds nothing without it, so the family's active one is looked up once the source is open.
  if (!table_ && !IsMigrationMode())
    table_ = QoxDeselTable::ActiveOf(ZmoCast<QoxPart>(GetSrcRoot()));
  return true;
}

bool TvxRootFamletNode::OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) {
  const auto copier = collector ? ZmoCast<QoxFamletCopier>(collector->GetDerivedCopier()) : nullptr;
  if (!copier) return false;
  // A member that the caller chose stands; otherwise the derive's own.
  if (const auto& row = copier->GetRowDescriptor(); row && heading_.empty() && data_.empty()) {
    heading_ = row->GetHeadingRow();
    data_ = row->GetDataRow();
    member_ = row->GetMemberName();
  }
  if (!TvxRootDPNode::OnInitialize(collector)) return false;
  if (!table_ && !IsMigrationMode())
    table_ = QoxDeselTable::ActiveOf(ZmoCast<QoxPart>(GetSrcRoot()));
  return true;
}

bool TvxRootFamletNode::PreSynchronize() {
  const auto part = GetDP();
  const auto copier = part ? ZmoCast<QoxFamletCopier>(part->GetDerivedCopier()) : nullptr;
  if (const auto& row = copier ? copier->GetRowDescriptor() : nullptr; row && HasUsableRows()) {
    // With no table at hand the descriptor's own version is used, so the version alone never
    // causes a rewrite then.
    const auto version = table_ ? table_->GetTableVersionType() : row->GetTableVersionType();
    // The descriptor is written only if the headings, the cells, the version or the member's name
    // differ, and is left untouched otherwise.
    if (row.Peek()->GetHeadingRow() != heading_ || row.Peek()->GetDataRow() != data_ ||
        row.Peek()->GetTableVersionType() != version || row.Peek()->GetMemberName() != member_)
      (void)row->Set(heading_, data_, version, member_);
  }
  return TvxRootDPNode::PreSynchronize();
}

// Builds the states in layers: everything is excluded, the bodies and the whole folders are
// switched on, the row's columns adjust single objects, and harness work features are added last.
// A later layer overrides an earlier one, so the order counts.
bool TvxRootFamletNode::OnInitializeStates() {
  if (!HasUsableRows()) return false;
  // The row, not what the family shares, decides what the member takes.
  (void)SetCanDeriveNonSharedNodes(true, kStoreOnly);
  // A new derive takes all solid bodies. An existing one keeps those that are derived now, which
  // is why the list is made before the line below that excludes the whole tree and wipes the
  // states.
  const bool is_new = !GetDerivedCollector();

  std::vector<HlxBaseDerivedNode*> bodies;
  if (auto* folder = GetFolderNode(kSolidBodies)) folder->GetAllLeafs(bodies);
  if (!is_new)
    std::erase_if(bodies,
                  [](const auto* leaf) { return leaf->GetState() != DerivedState::kDerived; });

  SetState(DerivedState::kExcluded);
  for (auto* leaf : bodies) leaf->SetState(DerivedState::kDerived);
  for (const FolderType type : {kParameters, kKuplets, kFPWorkGeometry})
    if (auto* folder = GetFolderNode(type)) folder->SetState(DerivedState::kDerived);

  const auto* primary = GetPrimarySrcKey();
  const auto source = primary ? primary->GetSrcComp() : nullptr;
  const auto fragment = source ? source->GetFragment() : nullptr;
  std::vector<ZmoRef<QoxNode>> excluded_work_features;
  for (size_t i = 0; i < heading_.size(); ++i) {
    const std::wstring& heading = heading_[i].GetData();
    const std::wstring& cell = data_[i].GetData();
    ZmoRef<QoxNode> node;
    // Being named by a column is enough to be derived. Only an exclude cell for a work feature, or
    // an exclude or suppress cell for a Kuplet, turns this off; a parameter's cell is not looked
    // at.
    bool derive = true;
    ZmoRef<QoxReal> parameter;
    std::wstring text;
    if (QoxPartDeselUtil::IsParameter(heading, fragment, parameter)) {
      node = parameter;
    } else if (QoxPartDeselUtil::IsWorkFeature(heading, fragment, node, text)) {
      if (QoxPartDeselUtil::IsExclude(cell)) {
        derive = false;
        // Remembered for the harness pass at the end, which would otherwise switch the feature on
        // again.
        excluded_work_features.push_back(node);
      }
    } else if (QoxPartDeselUtil::KupletDataType type;
               QoxPartDeselUtil::IsKuplet(heading, fragment, node, type)) {
      if (type == QoxPartDeselUtil::kKupletInclusion) derive = !QoxPartDeselUtil::IsExclude(cell);
      if (type == QoxPartDeselUtil::kKupletSuppression)
        derive = !QoxPartDeselUtil::IsSuppress(cell);
    }
    // A heading that names no parameter, work feature or Kuplet of the source leaves the states
    // alone.
    if (!node) continue;
    if (const TvxDerivedObjSrcKey* key = FindSrcKeyOf(node))
      key->GetParent()->SetState(derive ? DerivedState::kDerived : DerivedState::kExcluded);
  }
  if (auto* punches = GetFolderNode(kPunches); punches && punches->GetChildCount() > 0)
    punches->SetState(DerivedState::kDerived);

  // The wiring is routed by work features that carry harness data: the member has them unless its
  // row excludes them.
  std::vector<HlxBaseDerivedNode*> work_features;
  if (auto* folder = GetFolderNode(kWorkGeometry)) folder->GetAllLeafs(work_features);
  for (HlxBaseDerivedNode* leaf : work_features) {
    const auto* key = leaf->GetKeyAs<TvxDerivedObjSrcKey>();
    const auto feature = key ? ZmoCast<QoxGeometry3>(key->GetSrcNode()) : nullptr;
    if (leaf->GetState() != DerivedState::kDerived && feature &&
        QoxPartDeselUtil::WorkFeatureHasAssocElectricalAttrib(feature) &&
        std::ranges::find(excluded_work_features, feature) == excluded_work_features.end())
      leaf->SetState(DerivedState::kDerived);
  }
  return true;
}

ZmoRef<QoxDerivedCopier> TvxRootFamletNode::OnBuildCopier(
    const ZmoRef<QoxDerivedTransformConstraint>& constraint, const ZmoRef<QoxTransform>& transform,
    QoxNodeSet& nodes) {
  // The table is needed for the version stored in the row descriptor, which DetermineNodeId later
  // reads to choose the numbering.
  if (!HasUsableRows() || !table_) return {};
  // A constraint is not made when the matrix alone places the member.
  if (constraint)
    if (const auto& scale = constraint->GetScale()) {
      (void)scale->SetName(L"ScaleForDerivedMember");
      scale->SetInternalParameter(true);
    }
  const ZmoRef<QoxFragment>& fragment = GetTrgFragment();
  const auto target = GetTrgPart();
  // Tested before anything is created, so no derived part is made that has no place to go.
  if (!target) return {};
  const auto part = Zmo::New<QoxDerivedPart>(fragment, fragment, GetSourceDisplayName());
  if (!part) return {};
  target->Insert(part);
  nodes.Add(part);
  // The part comes first, because the row descriptor and the copier are both made with it. The
  // copier then receives the row, and the part is given the copier last, which closes the circle
  // between them.
  const auto row =
      Zmo::New<QoxDeselRowDescriptor>(part, heading_, data_, table_->GetTableVersionType());
  row->SetMemberName(member_);
  const auto copier =
      Zmo::New<QoxFamletCopier>(fragment, fragment, GetCompDef(), transform, part, constraint, row);
  if (!copier) return {};
  part->SetDerivedCopier(copier);
  nodes.Add(copier);
  return copier;
}
