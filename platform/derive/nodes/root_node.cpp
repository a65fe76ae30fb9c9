/*
 * Ties a definition tree to a derive, either a new one set up from a source path or a stored one
 * reopened from its collector. Reopening reads the transformation and the stored choices back
 * before the states are initialized. Build makes the collector of a new derive, and Commit writes
 * the tree through the collector's copier. The collector is also the way from nodes to entities,
 * so GetEntOf finds nothing until there is one.
 */
#include "platform/derive/nodes/root_node.h"

#include "platform/base/paths.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/states/transform.h"
#include "platform/storage/transaction.h"

namespace {

ZmoRef<QoxDerivedCopier> CopierOf(const ZmoRef<QoxDerivedCollector>& collector) {
  return collector ? collector.Peek()->GetDerivedCopier() : nullptr;
}

HlxTransformation TransformationOf(const QoxDerivedCopier& copier) {
  HlxTransformation transformation;
  if (const QoxTransform* transform = copier.GetTransform().Peek()) {
    transformation.matrix = transform->GetTransform();
    transformation.mirror = transform->IsMirror();
  }
  // A constraint's matrix replaces the one read from the transform, while the mirror flag still
  // comes from the transform. Without a constraint the matrix is all there is, and it is marked
  // so.
  if (const QoxDerivedTransformConstraint* constraint = copier.GetDerivedTransform().Peek()) {
    transformation.scale_expression = constraint->GetScaleExpression();
    transformation.mirror_plane = constraint->GetMirrorPlane();
    transformation.is_explicit = constraint->IsExplicit();
    transformation.matrix = constraint->GetMatrix();
  } else {
    transformation.is_explicit = transformation.matrix_alone = true;
  }
  return transformation;
}

}  // namespace

HlxRootDerivedNode::~HlxRootDerivedNode() {
  // The copier may hold the root of another tree by now, and that one must stay.
  if (const auto copier = CopierOf(collector_); copier && copier.Peek()->GetRootNode() == this)
    copier->ForgetRootNode();
}

// The tree takes the source up in the derive's own text form, which is what it keeps of it: the
// source's folder here, and its location in the derive's link once the tree is built.
bool HlxRootDerivedNode::Initialize(const WyxPath& path, const ZmoRef<QoxFragment>& target) {
  return Initialize(path.Text(), target);
}

bool HlxRootDerivedNode::Initialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) {
  return OnInitialize(path, target) && OnInitializeStates() && OnPostInitialize();
}

bool HlxRootDerivedNode::Initialize(const ZmoRef<QoxDerivedCollector>& collector) {
  const auto copier = CopierOf(collector);
  if (!copier || !copier->UpdateStructure(nullptr)) return false;
  // PrepareForEdit reaches the root entity through collector_, so it has to be set before that.
  collector_ = collector;
  return OnInitialize(collector) && PrepareForEdit();
}

void HlxRootDerivedNode::SetTrgFragment(const ZmoRef<QoxFragment>& fragment) {
  target_ = fragment;
  unit_manager_ = fragment ? QoxUnitManager::LookupUnitManager(fragment) : QoxUnitManager();
}

void HlxRootDerivedNode::TakeUnitsOf(const ZmoRefBase& object) {
  unit_manager_ = QoxUnitManager::LookupUnitManager(object);
  scale_unit_ = kQoxUnitless;
}

// A stored manager wins over the target's. One looked up here is not kept, and with neither
// manager nor target the answer is empty.
QoxUnitManager HlxRootDerivedNode::GetUnitManager() const {
  return unit_manager_ || !target_ ? unit_manager_ : QoxUnitManager::LookupUnitManager(target_);
}

bool HlxRootDerivedNode::OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) {
  // An unchanged target is not set again, so units taken from another object with TakeUnitsOf
  // survive.
  if (target != target_) SetTrgFragment(target);
  source_folder_ = Wyx::FolderOf(path);
  return true;
}

bool HlxRootDerivedNode::OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) {
  const auto copier = CopierOf(collector);
  if (!copier) return false;
  collector_ = collector;
  transformation_ = TransformationOf(*copier.Peek());
  return true;
}

bool HlxRootDerivedNode::PrepareForEdit() {
  const auto root_ent = GetEntOf(this);
  // A missing root entity is no failure: there are just no stored choices to take.
  return (!root_ent || Synchronize(root_ent)) && OnInitializeStates() && OnPostInitialize();
}

// By default there is no collector, which Commit refuses, so Build answers null.
ZmoRef<QoxDerivedCollector> HlxRootDerivedNode::OnBuild(QoxNodeSet&) { return {}; }

ZmoRef<QoxDerivedCollector> HlxRootDerivedNode::Build(QoxNodeSet& nodes) {
  // A tree that already has a collector is not built again; its changes go through Commit.
  if (collector_) return {};
  ZmoTransaction transaction;
  // Collected apart, so the caller's set gains nothing from a build that fails.
  QoxNodeSet made;
  collector_ = OnBuild(made);
  if (!Commit(made)) {
    transaction.Abort();
    // Cleared so that Build can be called again, which it would otherwise refuse.
    collector_ = nullptr;
    CleanAfterError();
    return {};
  }
  transaction.Commit();
  nodes.AddAll(made);
  return collector_;
}

bool HlxRootDerivedNode::Commit(QoxNodeSet& nodes) {
  const auto copier = CopierOf(collector_);
  if (!copier || !collector_.Peek()->IsLinkLive()) return false;
  ZmoTransaction transaction;
  collector_->SetSharedStateSetup(true);
  if (!copier->Synchronize(*this, nodes)) {
    // After a failure the copier must not hold on to this tree.
    copier->ForgetRootNode();
    return false;
  }
  transaction.Commit();
  return true;
}

void HlxRootDerivedNode::SetScaleExpression(std::wstring expression) {
  transformation_.scale_expression = std::move(expression);
}

void HlxRootDerivedNode::SetMirrorPlane(DerivedMirrorPlane plane) {
  transformation_.mirror_plane = plane;
  // The flag follows the plane, so choosing kNone also takes the mirroring away.
  transformation_.mirror = plane != DerivedMirrorPlane::kNone;
}

void HlxRootDerivedNode::SetTransformation(const ZuGeMatrix3d& matrix, bool is_explicit,
                                           bool matrix_alone) {
  transformation_.matrix = matrix;
  transformation_.is_explicit = is_explicit;
  transformation_.matrix_alone = matrix_alone;
}

// The matrix matters only if one of the two flags is set. Scaling by 2 along all axes keeps angles
// and does not distort; scaling by 2 along one axis does.
bool HlxRootDerivedNode::MayHaveDistortingTransform() const {
  return (transformation_.is_explicit || transformation_.matrix_alone) &&
         !transformation_.matrix.isConformal();
}

ZmoRef<QoxBaseDerivedEnt> HlxRootDerivedNode::GetEntOf(const HlxBaseDerivedNode* node) const {
  const auto copier = CopierOf(collector_);
  if (!node || !copier) return {};
  if (node == this) return copier.Peek()->GetRootEnt();
  // Climbs to the root by recursion, then finds one entity per level on the way back. A gap on the
  // path gives null, and so does a node of another tree, whose climb ends without meeting this
  // root.
  const auto parent = ZmoCast<QoxMultiDerivedEnt>(GetEntOf(node->GetParent()));
  return parent ? parent.Peek()->Find(node) : nullptr;
}

ZmoRef<QoxDerivedKeyBuilder> HlxRootDerivedNode::GetKeyOf(const HlxDerivedSrcKey* key) const {
  // Goes by the entity of the node that the key gives as its parent; without that entity there is
  // no key builder.
  const auto ent = key ? GetEntOf(key->GetParent()) : nullptr;
  return ent ? ent.Peek()->GetSrcInfo() : nullptr;
}
