/*
 * Ties folders of a derive to their entities, through a key builder for the entity tree and a
 * source key for the definition tree. A source key makes or reuses a key builder in OnCreate and
 * hands it the folder type through Set, and that type then decides equality, order and search in
 * both trees. Folder searches recurse through child folders in either tree, while object lookups
 * go through the folder's entity to the object key builders below it. When children are to be
 * computed, the builder sorts them by the ids of their source objects.
 */
#include "module/derive/tree/folder/folder_key_builder.h"

#include <algorithm>
#include <ranges>
#include <tuple>

#include "module/derive/tree/folder/folder_src_key.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/entities/entity_iterator.h"
#include "platform/model/documents/component.h"

TVQO_DEFINE(QoxDerivedFolderKeyBuilder, "{588B9053-B991-4842-878B-FDD779AB1256}");

namespace {

// Ids in ascending order, with 0 last.
uint64_t RankOf(uint32_t id) { return id == 0 ? UINT64_MAX : id; }

// The sort key of a child: chronological id, then source node id, then the entity itself, which
// settles ties. A child that is no object, or whose source is missing, gets the highest rank twice
// and so ends up behind the children that have ids. Chronological ids 7, 0 and 3 come out as 3, 7,
// 0.
std::tuple<uint64_t, uint64_t, ZmoRef<QoxBaseDerivedEnt>> ComputeRankOf(
    const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const auto object = ZmoCast<QoxDerivedObjKeyBuilder>(ent.Peek()->GetSrcInfo());
  const auto source = object ? object.Peek()->GetSrcNode() : nullptr;
  if (!source) return {RankOf(0), RankOf(0), ent};
  return {RankOf(object.Peek()->GetChronoId()), RankOf(source.Peek()->GetNodeId()), ent};
}

}  // namespace

void QoxDerivedFolderKeyBuilder::Fields(ZmoFields& f) {
  // The type goes through 16 bits, so it may hold a number that no folder type has; the range
  // check has to follow at once, before the value is used to compare or search.
  f.As<uint16_t>(type_);
  if (static_cast<uint32_t>(type_) >= kFolderTypeCount)
    f.Fail(L"A folder of a derive is of an unknown type.");
}

// A match on this builder needs no entity; the search below does, and gives null without one. The
// method is virtual and is called again on each folder visited, so an override also takes part in
// searches that start higher up.
ZmoRef<QoxDerivedFolderKeyBuilder> QoxDerivedFolderKeyBuilder::FindFolderKey(
    FolderType type) const {
  return type == type_ ? ZmoRef(this) : FindFolderKeyBelow(type);
}

// Folders are ordered after objects and components, of which there may be thousands.
ZmoRef<QoxDerivedFolderKeyBuilder> QoxDerivedFolderKeyBuilder::FindFolderKeyBelow(
    FolderType type) const {
  const auto ent = GetMultiEnt();
  if (!ent) return {};
  for (const auto& child : ent.Peek()->GetChildren() | std::views::reverse) {
    const auto folder = ZmoCast<QoxDerivedFolderKeyBuilder>(child.Peek()->GetSrcInfo());
    // Leaves the loop instead of skipping, which relies on the order of the children. With an
    // object, a component, kSketches and kParameters in that order, a search for kSketches tries
    // kParameters and its subfolders, then finds its match without reaching the component. A
    // folder placed in front of an object or component would be missed.
    if (!folder || folder.Peek()->type_ <= FolderType::kComponent) break;
    if (auto found = folder.Peek()->FindFolderKey(type)) return found;
  }
  return {};
}

ZmoRef<QoxMultiDerivedEnt> QoxDerivedFolderKeyBuilder::FindFolder(FolderType type) const {
  const auto folder = FindFolderKey(type);
  return folder ? folder.Peek()->GetMultiEnt() : nullptr;
}

// Null when the folder has no entity yet, and also when the child found under that id is not an
// object.
ZmoRef<QoxDerivedObjKeyBuilder> QoxDerivedFolderKeyBuilder::FindObjKey(uint32_t source_id) const {
  const auto ent = GetMultiEnt();
  return ent ? ZmoCast<QoxDerivedObjKeyBuilder>(ent.Peek()->FindChildKey(source_id)) : nullptr;
}

// Decided by the database alone: an object in the derive's own database counts as target, whatever
// its kind.
DerivedSide QoxDerivedFolderKeyBuilder::SideOf(const ZmoRef<>& object) const {
  return Zmo::DatabaseOf(object) == Zmo::DatabaseOf(this) ? DerivedSide::kTarget
                                                          : DerivedSide::kSource;
}

ZmoRef<QoxDerivedObjKeyBuilder> QoxDerivedFolderKeyBuilder::FindObjKeyInFolder(
    const ZmoRef<>& object) const {
  const DerivedSide side = SideOf(object);
  const auto holds = [&](const ObjKey& key) { return key && key.Peek()->HasObj(object, side); };
  // The children are looked up by source node id, so the shortcut serves source nodes only. The id
  // is just a hint: the key found must also hold this very object, or the search falls through to
  // the scan of direct children.
  if (const auto node = ZmoCast<QoxNode>(object); node && side == DerivedSide::kSource) {
    if (ObjKey key = FindObjKey(node.Peek()->GetNodeId()); holds(key)) return key;
  }
  for (const ObjKey& key : GetChildKeysOf<QoxDerivedObjKeyBuilder>())
    if (holds(key)) return key;
  return {};
}

QoxDerivedObjKeys QoxDerivedFolderKeyBuilder::GetLeafKeys() const {
  QoxDerivedObjKeys keys;
  // Starts at the builder's own entity and keeps just the keys of objects, so folders met on the
  // way add nothing themselves.
  for (QoxBaseDerivedEntIterator it(GetParent()); !it.IsDone(); ++it)
    if (auto object = ZmoCast<QoxDerivedObjKeyBuilder>(it.GetKey())) keys.push_back(object);
  return keys;
}

void QoxDerivedFolderKeyBuilder::GetNodes(QoxNodes& nodes, DerivedSide side,
                                          HlxMultiDerivedNode::Depth depth) const {
  // Any depth other than kSubtree means the direct children.
  const QoxDerivedObjKeys keys = depth == HlxMultiDerivedNode::kSubtree
                                     ? GetLeafKeys()
                                     : GetChildKeysOf<QoxDerivedObjKeyBuilder>();
  for (const ObjKey& key : keys) {
    const auto node =
        side == DerivedSide::kSource ? key.Peek()->GetSrcNode() : key.Peek()->GetTrgNode();
    // Objects without a node on the asked side are left out, so positions in the list do not
    // correspond to positions among the keys.
    if (node) nodes.push_back(node);
  }
}

QoxOccurrencePtr QoxDerivedFolderKeyBuilder::GetSrcOcc() const {
  const auto* component = TvxFindAbove<TvxObjCompKey>(*this);
  return component ? component->GetSrcOcc() : QoxOccurrencePtr();
}

ZmoRef<QoxComponent> QoxDerivedFolderKeyBuilder::GetSrcOccComp() const {
  const auto* component = TvxFindAbove<TvxObjCompKey>(*this);
  // The root component stands in only when there is no component above. If there is one, its
  // answer is returned as it is, even when null.
  return component ? component->GetSrcComp() : GetSrcRootComp();
}

// This and the notifications after it are neutral defaults: they leave node, fragment, parent,
// location and the built flag as the caller set them. A derived builder overrides just the stages
// that it wants to influence.
bool QoxDerivedFolderKeyBuilder::OnNotifPreComputeNode(const ObjKey&, ZmoRef<QoxNode>&,
                                                       ZmoRef<QoxFragment>&) {
  return true;
}

bool QoxDerivedFolderKeyBuilder::OnNotifBuildNode(const ObjKey&, const ZmoRef<QoxNode>&,
                                                  const ZmoRef<QoxFragment>&) {
  return true;
}

bool QoxDerivedFolderKeyBuilder::OnNotifUpdateNode(const ObjKey&, const ZmoRef<QoxNode>&, bool&) {
  return true;
}

bool QoxDerivedFolderKeyBuilder::OnNotifUpdateBrowser(const ObjKey&, bool) { return true; }

bool QoxDerivedFolderKeyBuilder::OnNotifPostCompute(const ObjKey&, QoxComputeContext*) {
  return true;
}

bool QoxDerivedFolderKeyBuilder::OnNotifGetNewBrowserParent(
    const ObjKey&, const ZmoRef<QoxNode>&, ZmoRef<QoxNode>&,
    QoxBrowserUtil::EInsertionLocationType&) {
  return true;
}

bool QoxDerivedFolderKeyBuilder::OnNotifCanVerifySharedState(const ObjKey&,
                                                             const ZmoRef<QoxNode>&) const {
  return true;
}

void QoxDerivedFolderKeyBuilder::OnNotifDestroy(const ObjKey&) {}

bool QoxDerivedFolderKeyBuilder::IsEqualTo(const HlxDerivedSrcKey* key) const {
  const auto* folder = dynamic_cast<const TvxDerivedFolderSrcKey*>(key);
  return folder && folder->GetFolder() == type_;
}

// A key that is null or not a folder's leaves the type unchanged and yields false, which makes
// OnCreate of the source key fail.
bool QoxDerivedFolderKeyBuilder::Set(const HlxDerivedSrcKey* key) {
  const auto* folder = dynamic_cast<const TvxDerivedFolderSrcKey*>(key);
  if (folder) type_ = folder->GetFolder();
  return folder != nullptr;
}

// A strict order by type: two folders of the same type are not less than each other either way,
// and anything that is not a folder gives false.
bool QoxDerivedFolderKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  const auto folder = ZmoCast<QoxDerivedFolderKeyBuilder>(other);
  return folder && type_ < folder.Peek()->type_;
}

bool QoxDerivedFolderKeyBuilder::OnGetComputeOrder(const QoxDerivedEnts& children,
                                                   QoxDerivedEnts& order) {
  // Appends, then ranks the whole list, so entities that the caller had already put into the order
  // are sorted along with the children. The sorted result overwrites the list in place, with the
  // same number of entries.
  order.insert(order.end(), children.begin(), children.end());
  std::vector<decltype(ComputeRankOf({}))> ranked;
  std::ranges::transform(order, std::back_inserter(ranked), ComputeRankOf);
  std::ranges::sort(ranked);
  std::ranges::transform(ranked, order.begin(), [](const auto& rank) { return std::get<2>(rank); });
  return true;
}

std::wstring QoxDerivedFolderKeyBuilder::Dump_Name() const {
  return QoxDerivedKeyBuilder::Dump_Name() + L" " + DumpNameOf(type_);
}

// The source key of a folder, which makes the key builder above.
void TvxDerivedFolderSrcKey::SetFolder(FolderType type) {
  type_ = type;
  // The match id is computed from the type, so this must come after the assignment.
  MatchIdChanged();
}

TvxDerivedFolderSrcKey* TvxDerivedFolderSrcKey::FindFolderKey(FolderType type) const {
  return type == type_ ? const_cast<TvxDerivedFolderSrcKey*>(this) : FindFolderKeyBelow(type);
}

TvxDerivedFolderSrcKey* TvxDerivedFolderSrcKey::FindFolderKeyBelow(FolderType type) const {
  const HlxMultiDerivedNode* node = GetParent() ? GetParent()->AsMulti() : nullptr;
  if (!node) return nullptr;
  // Component nodes are in a group of their own, see GetGroup, and are therefore not entered.
  for (const auto& child : node->GetChildren(HlxKeyGroup::kFolder)) {
    const auto* folder = child->GetKeyAs<TvxDerivedFolderSrcKey>();
    if (TvxDerivedFolderSrcKey* found = folder ? folder->FindFolderKey(type) : nullptr)
      return found;
  }
  return nullptr;
}

bool TvxDerivedFolderSrcKey::IsEqualTo(const HlxDerivedSrcKey* other) const {
  const auto* folder = dynamic_cast<const TvxDerivedFolderSrcKey*>(other);
  return folder && folder->type_ == type_;
}

// Differs from the key builder's order: a component is never less than another folder, and every
// other type is less than a component. Thus kSketches against kComponent is true, the reverse is
// false, and two components tie.
bool TvxDerivedFolderSrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  const auto* folder = dynamic_cast<const TvxDerivedFolderSrcKey*>(other);
  if (!folder || type_ == FolderType::kComponent) return false;
  return folder->type_ == FolderType::kComponent || type_ < folder->type_;
}

HlxKeyGroup TvxDerivedFolderSrcKey::GetGroup() const {
  return type_ == FolderType::kComponent ? HlxKeyGroup::kComponent : HlxKeyGroup::kFolder;
}

bool TvxDerivedFolderSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                      const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // A new builder starts as kNone and gets its type from Set, so Set has to succeed before the
  // base class continues. A builder that is passed in is kept and only takes over the type.
  if (!key_builder) key_builder = Zmo::New<QoxDerivedFolderKeyBuilder>(ent, ent);
  return key_builder->Set(this) && HlxDerivedSrcKey::OnCreate(key_builder, ent);
}
