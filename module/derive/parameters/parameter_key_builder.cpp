/*
 * Carries a parameter of the source component into the target as a derived real and keeps the two
 * in step. TvxParameterSrcKey supplies the key builder, either a new one or the one that served
 * the parameter in its former sub-folder. The key builder creates the target when it builds, then
 * passes on edits and attributes in OnUpdateNode and the name in OnUpdateBrowser. The usage checks
 * follow dependents: from a parameter through equations, and from the target to the sketches it
 * dimensions.
 */
#include "module/derive/parameters/parameter_key_builder.h"

#include <algorithm>

#include "module/derive/documents/derived_util.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/folder/folder_src_key.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/parameters/equation.h"
#include "platform/model/parameters/parameter_util.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/planar_sketch.h"

TVQO_DEFINE(QoxParameterKeyBuilder, "{D92A619C-8F03-4BA7-AF85-3FE4AD959D8B}");

namespace {

// Climbs from the parent of ent to the nearest kParameters folder, so that a search from there
// also reaches the neighbouring sub-folders. Null if there is none, in which case OnCreate makes a
// new key builder.
ZmoRef<QoxMultiDerivedEnt> ParametersFolderAbove(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  for (auto above = ent.Peek()->GetParent(); above; above = above.Peek()->GetParent()) {
    const auto folder = ZmoCast<QoxDerivedFolderKeyBuilder>(above.Peek()->GetSrcInfo());
    if (folder && folder.Peek()->GetFolder() == FolderType::kParameters) return above;
  }
  return {};
}

}  // namespace

bool TvxParameterSrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  // Against a folder key the answer is true at once; between two parameters the base class
  // decides.
  return dynamic_cast<const TvxDerivedFolderSrcKey*>(other) ||
         TvxDerivedObjSrcKey::CompareKey(other);
}

bool TvxParameterSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                  const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  const auto folder = ParametersFolderAbove(ent);
  if (const auto moved = folder ? ZmoCast<QoxParameterKeyBuilder>(folder->Find(this)) : nullptr) {
    // The old entity is fetched while the key builder still has it as its parent. Both are
    // released before the old entity is destroyed, and then the builder gets its new parent.
    // Because the builder is reused, the parameter keeps its target node and whatever depends on
    // it.
    const ZmoRef<QoxBaseDerivedEnt> old_ent = moved->GetParent();
    old_ent->Release();
    moved->Release();
    old_ent->Destroy();
    moved->SetParent(ent);
    key_builder = moved;
  } else {
    key_builder = Zmo::New<QoxParameterKeyBuilder>(ent, ent);
  }
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}

bool QoxParameterKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                         const ZmoRef<QoxFragment>& fragment) {
  const auto source = ZmoCast<QoxReal>(node);
  if (!source) return false;
  // The target is set before the base class's step, so that step finds it in place.
  SetTrgNode(QoxParamUtil::CreateDerivedParameter(fragment, source));
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

bool QoxParameterKeyBuilder::OnGetNewBrowserParent(const ZmoRef<QoxNode>&, ZmoRef<QoxNode>&,
                                                   QoxBrowserUtil::EInsertionLocationType&) {
  return false;
}

bool QoxParameterKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                          bool& built) {
  const auto source = ZmoCast<QoxReal>(node);
  const auto target = ZmoCast<QoxReal>(GetTrgNode());
  if (!source || !target) return false;

  // The target is set again only if the edit returns true, while attributes are synchronised on
  // each update.
  if (QoxParamUtil::EditDerivedParameter(source, target)) SetTrgNode(target);
  QoxDerivedUtil::SyncAttributesForParameters(source, target);
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxParameterKeyBuilder::OnUpdateBrowser(bool) {
  const auto source = ZmoCast<QoxReal>(GetSrcNode());
  const auto target = ZmoCast<QoxReal>(GetTrgNode());
  if (source && target) QoxParamUtil::SyncDerivedName(source, target);
  // A missing source or target only skips the renaming and does not count as a failure.
  return true;
}

bool QoxParameterKeyBuilder::OnMakeIndependent(bool force) {
  if (const auto target = ZmoCast<QoxReal>(GetTrgNode()))
    QoxParamUtil::ReleaseDerivedParameter(target);
  return QoxDerivedObjKeyBuilder::OnMakeIndependent(force);
}

// A breadth-first search in which reached is both the queue and the record of visited nodes. If
// equation e reads d1 and drives the document parameter d2, the set grows to d1, e, d2 and the
// answer is true at index 2. A null parameter leaves the set empty and gives false.
bool QoxParameterKeyBuilder::IsUsedByDocParam(const ZmoRef<QoxReal>& parameter) {
  QoxNodeSet reached;
  if (parameter) reached.Add(parameter);
  for (size_t i = 0; i < reached.size(); ++i) {
    // Held by value because reached grows inside this loop.
    const ZmoRef<QoxNode> node = reached[i];
    const auto real = ZmoCast<QoxReal>(node);
    if (real && real.Peek()->IsDocumentParameter()) return true;
    for (const auto& next : node.Peek()->GetFragment()->GetImmediateDependents(node))
      if (real ? ZmoIs<QoxEquation>(next) : ZmoIs<QoxReal>(next)) reached.Add(next);
  }
  return false;
}

InUseEnum QoxParameterKeyBuilder::IsInUse(QoxDerivedObjKeys& users) const {
  InUseEnum use = QoxDerivedObjKeyBuilder::IsInUse(users);
  const ZmoRef<QoxNode> target = GetTrgNode();
  const auto component = GetParentCompSrcKey();
  if (!target || !component) return use;

  const QoxFragment& fragment = *target.Peek()->GetFragment().Peek();
  // Adds to the base class's answer. A dimension counts only if it is flagged as linked and the
  // copier has not deleted it; its geometry then leads to the sketch, and the sketch to a source
  // key in the same component.
  for (const auto& dimension : fragment.GetImmediateKindOfSuccessors<QoxConstraint2>(target)) {
    if (!dimension.Peek()->IsFlagOn(kQoxLinkedFlag) || GetCopier().Peek()->IsDeletedNode(dimension))
      continue;
    for (const auto& geometry : dimension.Peek()->GetNodes()) {
      const auto sketched = ZmoCast<QoxGeometry2>(geometry);
      const auto key =
          sketched ? component.Peek()->FindSrcKeyOf(sketched.Peek()->GetPlanarSketch()) : nullptr;
      if (!key) continue;
      // A dimension between two lines of one sketch reaches the same key twice, but it is listed
      // once.
      if (std::ranges::count(users, key) == 0) users.push_back(key);
      use |= kUsedByDerived;
    }
  }
  return use;
}
