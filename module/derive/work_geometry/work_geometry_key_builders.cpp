/*
 * Clones work planes, axes and points into a derived part and keeps each clone in step with its
 * source. A build copies the source geometry into the target fragment and registers the clone with
 * SetTrgNode; the updates fetch it again with GetTrgNode, which is the state they share, so a
 * build has to come before them. Each type's update moves the clone through GetPlacement and then
 * hands on to the common update, which sees to visibility and calls the object key builder's own
 * update. The folder's key builder settles the order in which the children are computed.
 */
#include "module/derive/work_geometry/work_geometry_key_builders.h"

#include <algorithm>

#include "module/derive/documents/derived_util.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/collector.h"
#include "platform/model/core/fragment.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/services/design_view_util.h"
#include "platform/services/scene_access_util.h"
#include "platform/storage/clone_commander.h"

TVQO_DEFINE(QoxWorkGeomKeyBuilder, "{F9C39FD8-51D9-427A-B37F-1310DFEC7149}");
TVQO_DEFINE(QoxWorkAxisKeyBuilder, "{5246A008-7FB2-45F5-8115-B86638FA31AB}");
TVQO_DEFINE(QoxWorkPlaneKeyBuilder, "{253BE3EB-085D-4B73-9C90-DDE424599BFF}");
TVQO_DEFINE(QoxWorkPointKeyBuilder, "{855B1557-037F-4921-A360-7EC7692BED12}");
TVQO_DEFINE(QoxDerivedWorkGeomFolderKeyBuilder, "{470BB79E-D0A6-48C7-BB9F-C5DD2DE09C25}");

namespace {

// The sort compares these values, so their order is the compute order; children of another kind
// come before the planes.
enum class ComputeRank { kOther, kPlane, kAxis, kPoint };

// Ranks by the type of the key builder held as source info, not by the geometry itself. The entity
// is dereferenced unchecked and must not be null.
ComputeRank RankOf(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const auto& key = ent.Peek()->GetSrcInfo();
  if (ZmoIs<QoxWorkPlaneKeyBuilder>(key)) return ComputeRank::kPlane;
  if (ZmoIs<QoxWorkAxisKeyBuilder>(key)) return ComputeRank::kAxis;
  return ZmoIs<QoxWorkPointKeyBuilder>(key) ? ComputeRank::kPoint : ComputeRank::kOther;
}

}  // namespace

bool QoxDerivedWorkGeomFolderKeyBuilder::OnGetComputeOrder(const QoxDerivedEnts& children,
                                                           QoxDerivedEnts& order) {
  // Children are appended, and insert returns the first of them, so entries already in the order
  // keep their place. With X present, the children point1, plane1, axis1, plane2 give X, plane1,
  // plane2, axis1, point1; the stable sort keeps plane1 ahead of plane2.
  const auto first = order.insert(order.end(), children.begin(), children.end());
  std::ranges::stable_sort(first, order.end(), {}, RankOf);
  return true;
}

bool QoxWorkGeomKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                        const ZmoRef<QoxFragment>& fragment) {
  // A copy outside any document, as a family member's, has the source cloned; the update that
  // follows places it.
  const auto source =
      ZmoCast<QoxGeometry3>(node && node.Peek()->GetFragment() ? node : GetSrcNode());
  if (!source) return false;
  ZmoCloneCommander commander;
  // Both mappings come before Add and CloneObjects, so that the clone is made in the target's
  // segment and fragment instead of beside its source.
  commander.MapSegment(Zmo::SegmentOf(source), GetSegment());
  commander.Map(source.Peek()->GetFragment(), fragment);
  if (!commander.Add(source) || !commander.CloneObjects().Succeeded()) return false;

  const ZmoRef<QoxGeometry3> copy = commander.CloneOf(source);
  // The clone has to count as derived, and no longer as origin geometry even if its source is.
  copy->SetFlag(QoxGeomFlag::kDerived);
  copy->UnsetFlag(QoxGeomFlag::kOrigin);
  copy->SetHealthy();
  QoxDerivedUtil::DeleteUnnecessaryAttributes(copy);
  // Registered before the base build runs, and after every step that can fail here, so a failed
  // clone leaves the target node as it was.
  SetTrgNode(copy);
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

// The right factor acts first. If GetTransform moves by (1,0,0) and the derive's matrix scales by
// 2, the point (0,0,0) goes to (1,0,0) and then to (2,0,0); swapping the factors would give
// (1,0,0).
ZuGeMatrix3d QoxWorkGeomKeyBuilder::GetPlacement() const {
  return GetDerTransform().matrix * GetTransform();
}

void QoxWorkGeomKeyBuilder::FollowExtents(const ZmoRef<QoxNode>& source) {
  SvxSceneAccessUtil* const scene = SvxSceneAccessUtil::Of(GetTrgNode());
  // The target is registered again just when CopyExtents reports true; without a scene nothing
  // happens.
  if (scene && scene->CopyExtents(source, GetTrgNode(), GetPlacement())) SetTrgNode(GetTrgNode());
}

bool QoxWorkGeomKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                         bool& built) {
  // A target that is not newly built and has no associative design view keeps its present
  // visibility. The flag is read before the base update, which receives it by reference.
  if (built || GetDerCollector().Peek()->Has(CollectorFlag::kAssocDV)) FollowDesignView(node);
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

void QoxWorkGeomKeyBuilder::FollowDesignView(const ZmoRef<QoxNode>& source) {
  const auto root = GetSrcRootComp();
  const SvxDesignViewUtil* views = SvxDesignViewUtil::For(root);
  // Without design views the visibility stays as it is.
  if (!views) return;
  const bool shown =
      views->IsVisible(root, GetSrcPath(), source, GetDerCollector().Peek()->GetDVName());
  const ZmoRef<QoxNode> target = GetTrgNode();
  // The target is not null-checked here; the plane, axis and point updates do that before they
  // call on. Leaving early when nothing changes also spares the scene a notification.
  if (shown == target.Peek()->IsVisible()) return;

  shown ? target->SetVisible() : target->SetInvisible();
  if (SvxSceneAccessUtil* scene = SvxSceneAccessUtil::Of(target)) scene->NotifyVisibility(target);
}

bool QoxWorkPlaneKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                          bool& built) {
  const auto source = ZmoCast<QoxPlane>(node);
  const auto target = ZmoCast<QoxPlane>(GetTrgNode());
  if (!source || !target) return false;

  // The transform works on a copy, so the source's plane is untouched.
  const ZuGePlane plane = ZuGePlane(source.Peek()->GetPlane()).transformBy(GetPlacement());
  if (plane != target.Peek()->GetPlane()) {
    target->SetPlane(plane);
    SetTrgNode(target);
  }
  // Outside the comparison, because the source can be resized while its plane stays the same.
  FollowExtents(source);
  return QoxWorkGeomKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxWorkAxisKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                         bool& built) {
  const auto source = ZmoCast<QoxLine3>(node);
  const auto target = ZmoCast<QoxLine3>(GetTrgNode());
  if (!source || !target) return false;

  const ZuGeMatrix3d placement = GetPlacement();
  const ZuGePoint3d root = placement * source.Peek()->GetRootPosition();
  // Brought back to unit length, so a scaling placement does not change it. With a scale of 2, the
  // root (1,0,0) becomes (2,0,0), while the direction (0,0,1) becomes (0,0,2) and then (0,0,1)
  // again.
  const ZuGeVector3d direction = (placement * source.Peek()->GetDirection()).normal();
  if (root != target.Peek()->GetRootPosition() || direction != target.Peek()->GetDirection()) {
    target->SetRootPosition(root);
    target->SetDirection(direction);
    SetTrgNode(target);
  }
  FollowExtents(source);
  return QoxWorkGeomKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxWorkPointKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                          bool& built) {
  const auto source = ZmoCast<QoxPoint3>(node);
  const auto target = ZmoCast<QoxPoint3>(GetTrgNode());
  if (!source || !target) return false;

  // A point has a position but no size, so this update does without FollowExtents.
  const ZuGePoint3d point = GetPlacement() * source.Peek()->GetPoint();
  if (point != target.Peek()->GetPoint()) {
    target->SetPoint(point);
    SetTrgNode(target);
  }
  return QoxWorkGeomKeyBuilder::OnUpdateNode(context, node, built);
}
