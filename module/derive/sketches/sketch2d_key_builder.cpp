/*
 * Builds, updates and releases the planar sketch that follows a source sketch. A build makes an
 * empty flagged sketch; the update after it places the sketch and hands the geometry to the 2-D
 * copy. The map from source node id to derived geometry is the state that lookups in both
 * directions, the release and the dump share. A checksum of the source and its transforms lets an
 * update be skipped, and it is recorded only once an update has succeeded.
 */
#include "module/derive/sketches/sketch2d_key_builder.h"

#include <sstream>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/sketches/geometry_copies.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/check_sum.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/geometry/curve3.h"
#include "platform/model/profiles/profile.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/curve2.h"
#include "platform/model/states/transform.h"
#include "platform/storage/notifier.h"

TVQO_DEFINE(QoxSketch2dKeyBuilder, "{4571AC37-B779-4986-BEAD-7D1DFB417953}");

namespace {

using enum DerivedSketchType;

// Serves the dump alone; a type that is not in the table leaves the attribute out.
constexpr std::pair<DerivedSketchType, const wchar_t*> kTypeNames[] = {
    {kFlipXaxis, L"FlipXaxis"},
    {kFlipYaxis, L"FlipYaxis"},
    {kInvalidSketch, L"InvalidSketch"},
    {kNotMirrored, L"NotMirrored"}};

// Rigid whatever the derive does: a scale goes into the geometry, and a mirrored placement is made
// right-handed again by turning its x axis round.
ZuGeMatrix3d ComputeSketchPlacement(const ZuGeMatrix3d& placement, const ZuGeMatrix3d& derive,
                                    DerivedSketchType type) {
  // The placement acts first, then the derive. With an identity placement and a derive that
  // mirrors x and scales by 2, the moved x axis is (-2, 0, 0); normalized and turned round it is
  // (1, 0, 0), and the axes are right-handed again.
  const ZuGeMatrix3d moved = derive * placement;
  return ZuGeMatrix3d::coordSystem(moved.origin(),
                                   moved.axis(0).normal() * (type == kFlipXaxis ? -1 : 1),
                                   moved.axis(1).normal(), moved.axis(2).normal());
}

// What an upgraded derive of an assembly has not yet been able to enter in its key builders.
ZmoRef<QoxDAInvalidNodeRefMigr> UnresolvedSourcesOf(const ZmoRef<QoxDerivedCopier>& copier) {
  // Null unless the copier is that of an assembly and such a record already exists; asking does
  // not create one.
  const auto of_assembly = ZmoCast<QoxDerivedAssemblyCopier>(copier);
  return of_assembly ? of_assembly->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kExistingOnly)
                     : nullptr;
}

}  // namespace

DependentRole QoxDerSketchGeometryDependencyHelper::DecideInUse(
    const ZmoRef<QoxNode>& node, const ZmoRef<QoxDerivedObjKeyBuilder>&, QoxDerivedObjKeys&) {
  // Other nodes are left undecided. Profiles can be ruled out because OnPostCompute repairs them
  // after an update.
  return ZmoIs<QoxProfile>(node) ? DependentRole::kNoUse : DependentRole::kUndecided;
}

void QoxSketch2dKeyBuilder::Fields(ZmoFields& f) {
  f(type_);
  f(source_check_sum_);
  // Stored but not cloned, so PostClone has to carry it over.
  f(sketch_geom_, NotCloned{});
}

WyxResult QoxSketch2dKeyBuilder::PostClone(const QoxSketch2dKeyBuilder& source,
                                           ZmoCloneCommander&) {
  // The entries are taken as they are, so the clone's map names the same derived nodes as the
  // source's.
  sketch_geom_ = source.sketch_geom_;
  return {};
}

uint32_t QoxSketch2dKeyBuilder::MakeSrcCheckSum(uint32_t value, const ZuGeMatrix3d& matrix) {
  // An identity matrix leaves the value as it is, so a sketch under two identity transforms has
  // just its own checksum.
  if (matrix == ZuGeMatrix3d::kIdentity) return value;
  CheckSum_CRC32 sum;
  sum.Add(value);
  for (const auto& row : matrix.entry)
    for (const double entry : row) sum.Add(entry);
  return sum.GetValue();
}

// The derive's own transform counts too, as its scale is a parameter that can change at any time.
uint32_t QoxSketch2dKeyBuilder::CheckSumOf(const QoxSketch& source) const {
  // Folded one after the other, so a change of either matrix makes the derived sketch out of date
  // even when the source sketch is the same.
  return MakeSrcCheckSum(MakeSrcCheckSum(source.GetCheckSumValue(), GetTransform()),
                         GetDerTransform().matrix);
}

bool QoxSketch2dKeyBuilder::IsUpToDate(const QoxSketch& source) const {
  const auto collector = GetDerCollector();
  // Without a collector, or in an update that the source does not drive, the answer is no and the
  // full work is done, even if the checksum matches.
  return collector && collector.Peek()->Has(CollectorFlag::kSourceDriven) &&
         CheckSumOf(source) == source_check_sum_;
}

bool QoxSketch2dKeyBuilder::IsFullyDerived() const {
  // A key builder without a parent does not count as fully derived.
  return GetParent() && GetParent().Peek()->GetState() == DerivedState::kDerived;
}

void QoxSketch2dKeyBuilder::RemoveSketchGeom(uint32_t source_id) {
  // Taking the entry out keeps hold of its node long enough to hand it to the copier, which is
  // told to delete it. An unknown id does nothing.
  const auto entry = sketch_geom_.extract(source_id);
  if (const auto copier = entry ? GetCopier() : nullptr) copier->AddToDeletedNodes(entry.mapped());
}

ZmoRef<QoxNode> QoxSketch2dKeyBuilder::FindDerived(const ZmoRef<QoxNode>& source) const {
  // The own map goes first, and an entry found there settles the answer. Only without one are the
  // unresolved references of an assembly derive asked.
  const auto entry = source ? sketch_geom_.find(source.Peek()->GetNodeId()) : sketch_geom_.end();
  if (entry != sketch_geom_.end()) return entry->second;
  const auto unresolved = UnresolvedSourcesOf(GetCopier());
  return unresolved ? unresolved.Peek()->FindTrgNode(source) : nullptr;
}

ZmoRef<QoxNode> QoxSketch2dKeyBuilder::FindSource(const ZmoRef<QoxNode>& derived) const {
  if (!derived) return {};
  // The map is keyed by source id, so the way back is a search through its entries. The id found
  // is then looked up in the fragment of the source component, and without that component the
  // answer is null.
  for (const auto& [id, geometry] : sketch_geom_) {
    if (geometry != derived) continue;
    const auto component = GetSrcOccComp();
    return component ? component.Peek()->GetFragment().Peek()->GetNode(id) : nullptr;
  }
  const auto unresolved = UnresolvedSourcesOf(GetCopier());
  return unresolved ? unresolved.Peek()->GetSrcNode(derived) : nullptr;
}

ZmoRef<QoxNode> QoxSketch2dKeyBuilder::TargetFor(const ZmoRef<>& source) const {
  // Geometry is looked up; anything else stands for the sketch itself. SourceFor does the same the
  // other way round.
  const auto geometry = ZmoCast<QoxGeometry>(source);
  return geometry ? FindDerived(geometry) : GetTrgNode();
}

ZmoRef<QoxNode> QoxSketch2dKeyBuilder::SourceFor(const ZmoRef<>& derived) const {
  const auto geometry = ZmoCast<QoxGeometry>(derived);
  return geometry ? FindSource(geometry) : GetSrcNode();
}

ZmoRef<QoxNode> QoxSketch2dKeyBuilder::SeenThroughComponent(const ZmoRef<QoxNode>& object,
                                                            bool force) const {
  const auto component = GetParentCompSrcKey();
  ZmoRef<QoxNode> seen = object;
  // The whole chain of alternatives is the condition. Without a component the object comes back as
  // it is, and a failed lookup gives null unless forced.
  return !component || component.Peek()->GetSrcObj(object, seen) || force ? seen : nullptr;
}

bool QoxSketch2dKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                        const ZmoRef<QoxFragment>& fragment) {
  // The sketch gets a transform of its own here, with no placement yet; UpdateDerivedSketch sets
  // that along with the geometry.
  const auto sketch =
      Zmo::New<QoxPlanarSketch>(fragment, fragment, Zmo::New<QoxTransform>(fragment, fragment));
  sketch->SetFlag(QoxSketchFlag::kDerived | QoxSketchFlag::kCopiesPointUses);
  // Set before the base class takes over, so that it finds the target in place.
  SetTrgNode(sketch);
  return QoxDerivedObjKeyBuilder::OnBuildNode(node, fragment);
}

bool QoxSketch2dKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                         bool& built) {
  const auto source = ZmoCast<QoxPlanarSketch>(node);
  const auto target = ZmoCast<QoxPlanarSketch>(GetTrgNode());
  if (!source || !target) return false;
  // A sketch that was just built is still empty, so it is filled whatever the checksum says.
  if (!built && IsUpToDate(*source.Peek())) return true;
  SetTrgNode(target);
  // After a failed update the old checksum stays, so that the next update does not take the sketch
  // for current.
  if (UpdateDerivedSketch(source, target, built)) NoteUpToDate(*source.Peek());
  return QoxDerivedObjKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxSketch2dKeyBuilder::UpdateDerivedSketch(const ZmoRef<QoxPlanarSketch>& source,
                                                const ZmoRef<QoxPlanarSketch>& target, bool built) {
  // The sketch stands where the source's stands, whatever the component makes of its objects.
  const auto source_transform = GetSrcObjInComp(source.Peek()->GetTransform(), true);
  // Fails before the type, the placement or the geometry has been touched.
  if (!source_transform) return false;
  const ZuGeMatrix3d source_placement = GetTransform() * source_transform.Peek()->GetTransform();
  const ZuGeMatrix3d derive = GetDerTransform().matrix;

  // Read before the type is overwritten, as the change between the two decides about the arcs.
  const bool was_mirrored = type_ == kFlipXaxis;
  // Two mirrorings cancel out: a mirrored component under a mirrored derive has a positive
  // determinant and counts as not mirrored.
  const bool is_mirrored = (derive * source_placement).det() < 0;
  type_ = is_mirrored ? kFlipXaxis : kNotMirrored;
  const ZuGeMatrix3d placement = ComputeSketchPlacement(source_placement, derive, type_);
  target->SetPlacement(placement);
  // The 2-D transform takes up what the rigid placement leaves out, such as scale and mirroring.
  // Arcs are reversed only when an existing sketch changes sides: going from unmirrored to
  // mirrored reverses them, and the next update under the same mirror keeps them.
  CloneSketchGeometry(
      source, target, QoxDerivedUtil::Get2dSketchTransform(source_placement, derive, placement),
      !built && was_mirrored != is_mirrored ? ArcDirection::kReverse : ArcDirection::kKeep);
  return true;
}

bool QoxSketch2dKeyBuilder::OnPostCompute(bool built, QoxComputeContext* context) {
  if (const auto component = GetParentCompSrcKey())
    for (const auto& [id, geometry] : sketch_geom_) component->DetermineNodeId(id, geometry, this);
  // A sketch built in this run has no earlier profiles that could have lost curves.
  if (!built) QoxProfileUtil::RepairProfilesAndPaths(ZmoCast<QoxSketch>(GetTrgNode()));
  return QoxDerivedObjKeyBuilder::OnPostCompute(built, context);
}

bool QoxSketch2dKeyBuilder::OnDestroy() {
  // The component gets the pairs before the base class ends the link.
  if (const auto component = GetParentCompSrcKey())
    for (const auto& [id, geometry] : sketch_geom_) component->AddDetermNode(id, geometry);
  return QoxDerivedObjKeyBuilder::OnDestroy();
}

bool QoxSketch2dKeyBuilder::OnMakeIndependent(bool force) {
  const auto target = ZmoCast<QoxPlanarSketch>(GetTrgNode());
  // ReleaseSketch still reads the map, so it is cleared only afterwards, whatever the result.
  // Without a target it stays.
  const bool is_independent = ReleaseSketch(target, force);
  if (target) sketch_geom_.clear();
  return is_independent;
}

bool QoxSketch2dKeyBuilder::ReleaseSketch(const ZmoRef<QoxSketch>& target, bool force) {
  if (!target) return QoxDerivedObjKeyBuilder::OnMakeIndependent(force);
  QoxGeometries derived;
  for (const auto& [id, geometry] : sketch_geom_) derived.push_back(ZmoCast<QoxGeometry>(geometry));
  target->UnsetFlag(QoxSketchFlag::kDerived | QoxSketchFlag::kCopiesPointUses);
  // Includes the points made for derived curves, which the map does not list and which would
  // otherwise stay reference geometry.
  target->ConvertRefGeomToSketchGeom(WithOwnPoints(std::move(derived)));
  target->SetVisible();
  const bool is_independent = QoxDerivedObjKeyBuilder::OnMakeIndependent(force);
  // Comes last, when the sketch is already an ordinary one and the base class has done its part.
  ZmoNotifier::NotifyOf(ZmoEvent(target, ZmoEvent::kChanged), kZmoNotifyBefore);
  return is_independent;
}

bool QoxSketch2dKeyBuilder::OnCanVerifySharedState(const ZmoRef<QoxNode>& source,
                                                   QoxComputeContext* context) const {
  // A sketch derived only in part is refused without asking the base class.
  return IsFullyDerived() && QoxDerivedObjKeyBuilder::OnCanVerifySharedState(source, context);
}

DependentRole QoxSketch2dKeyBuilder::OnIsInUse(const ZmoRef<QoxNode>& node) const {
  if (ZmoIs<QoxVector3>(node)) return DependentRole::kPassThrough;
  // The solver refers to the geometry it solves, which is no reason to keep that geometry.
  return ZmoIs<QoxSolver>(node) ? DependentRole::kNoUse : QoxDerivedObjKeyBuilder::OnIsInUse(node);
}

bool QoxSketch2dKeyBuilder::IsDerivedGeometryInUse(const ZmoRef<QoxGeometry>& geometry) const {
  QoxDerivedObjKeys users;
  InUseMemo memo;
  QoxDerSketchGeometryDependencyHelper helper;
  const InUseEnum use = CheckInUse(geometry, users, memo, &helper);
  // Use by derived objects counts unless this key builder is the single user. With this one alone
  // the geometry is free; with this one and another, or with an empty list, it is in use.
  return use == kUsedByModel ||
         (use == kUsedByDerived && !(users.size() == 1 && users.front().Peek() == this));
}

void QoxSketch2dKeyBuilder::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxDerivedObjKeyBuilder::Dump_Attributes(attributes);
  for (const auto& [type, name] : kTypeNames)
    if (type == type_) attributes.AddAttr("DerivedSketchType", std::wstring(name));
  std::ostringstream check_sum;
  // In hexadecimal, so 255 reads 0xff.
  check_sum << "0x" << std::hex << source_check_sum_;
  attributes.AddAttr("SrcCheckSum", check_sum.str());

  std::vector<std::vector<std::wstring>> rows;
  for (const auto& [id, geometry] : sketch_geom_)
    rows.push_back({std::to_wstring(id), ZmoDumpAttrs::GetName(geometry)});
  if (!rows.empty()) attributes.AddTable("SketchGeom", rows);
}

namespace {

template <class Curve>
void AppendOwnPoints(const ZmoRef<Curve>& curve, QoxGeometries& geometries) {
  // Null when the geometry is not a curve of this kind, which lets the caller try both kinds on
  // anything.
  if (!curve) return;
  for (const auto& point : curve.Peek()->GetPointUses()) {
    // A point with a source carries the derived flag, so fixed and reference without it tells a
    // point that a derive made.
    const bool is_own = point.Peek()->IsGeomFlagOn(QoxGeomFlag::kFixed) &&
                        point.Peek()->IsGeomFlagOn(QoxGeomFlag::kReference) &&
                        !point.Peek()->IsGeomFlagOn(QoxGeomFlag::kDerived);
    // Two curves can share a point, which must still be listed once.
    if (is_own) QoxUses::AddOnce<QoxGeometry>(geometries, point);
  }
}

}  // namespace

QoxGeometries QoxSketch2dKeyBuilder::WithOwnPoints(QoxGeometries geometries) {
  // Runs over a copy, because the list grows inside the loop and that could invalidate its
  // iterators. The points added need no visit, as they are not curves.
  for (const ZmoRef<QoxGeometry>& geometry : QoxGeometries(geometries)) {
    AppendOwnPoints(ZmoCast<QoxCurve2>(geometry), geometries);
    AppendOwnPoints(ZmoCast<QoxCurve3>(geometry), geometries);
  }
  return geometries;
}
