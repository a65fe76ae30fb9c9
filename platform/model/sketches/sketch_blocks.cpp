/*
 * Keeps block definitions and the instances that place them linked both ways, and flattens nested
 * blocks into curves and points of the outer sketch. An instance refers to its definition and the
 * definition's use list refers back; SetDefinition, PostClone and Disconnect keep the two in step,
 * and GenerateInstanceIndex counts over that list. GetPlacedCurves and GetPlacedPoints walk a
 * definition recursively, multiplying transforms on the way down. PlaceBlock creates the instance
 * first and labels it in the browser afterwards, because the label contains the index.
 */
#include "platform/model/sketches/sketch_blocks.h"

#include "platform/base/check_sum.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/geometry/use_lists.h"
#include "platform/model/sketches/arc2.h"
#include "platform/model/sketches/point2.h"
#include "platform/model/states/transform.h"
#include "platform/storage/clone_commander.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSketchRigidSetDef, "{4744AA5B-F7FF-4F87-9E67-471A2A500A73}");
ZMO_DEFINE(QoxRigidSetInstance2, "{AD1D1255-6076-453E-8182-F30E307B2BF7}");
ZMO_DEFINE(QoxRigidSetInstanceConstraint2, "{E583F765-1C98-4501-BC2F-5A2D0DCA8FC4}");
ZMO_DEFINE(QoxSketchRigidSetsFolder, "{E7655D82-B4C3-49FD-95F8-CCEA17086917}");

void QoxSketchRigidSetDef::Fields(ZmoFields& f) {
  f(description_);
  f(insert_point_);
  f(instances_, IfCloned{});
}

QoxRigidSetInstances QoxSketchRigidSetDef::GetInstances() const {
  return QoxUses::Live(instances_);
}

QoxRigidSetInstances QoxSketchRigidSetDef::GetNestedInstances() const {
  return GetGeometriesOf<QoxRigidSetInstance2>();
}

void QoxSketchRigidSetDef::SetDescription(const std::wstring& description) {
  if (description == description_) return;
  description_ = description;
  MarkEdited();
}

void QoxSketchRigidSetDef::BeforeDestroy() {
  // Instances elsewhere stay, and their reference to the definition no longer resolves.
  instances_.clear();
  QoxPlanarSketch::BeforeDestroy();
}

QoxRigidSetInstance2::QoxRigidSetInstance2(const ZmoRef<QoxFragment>& fragment,
                                           const ZmoRef<QoxSketchRigidSetDef>& definition,
                                           const ZuGeMatrix2d& transform)
    : QoxGeometry2(fragment), transform_(transform) {
  // The definition comes first, since the index is counted over its instances; with no definition
  // set, the index would come out as 1.
  SetDefinition(definition);
  GenerateInstanceIndex();
}

void QoxRigidSetInstance2::Fields(ZmoFields& f) {
  // A clone that is not given a definition brings its own along.
  f(definition_, Owned{});
  f(transform_);
  f(instance_index_);
}

WyxResult QoxRigidSetInstance2::PostClone(const QoxRigidSetInstance2&, ZmoCloneCommander&) {
  // The definition's use list is not filled by cloning, so the clone enters itself here. AddOnce
  // keeps a second entry out if it is listed already.
  if (definition_) QoxUses::AddOnce(definition_->instances_, ZmoRef(this));
  return {};
}

void QoxRigidSetInstance2::SetDefinition(const ZmoRef<QoxSketchRigidSetDef>& definition) {
  if (definition == definition_) return;
  // The old definition is reachable only through definition_, so the instance must leave its use
  // list before the reference is replaced. The instance index stays as it was until
  // GenerateInstanceIndex is called.
  if (definition_) std::erase(definition_->instances_, ZmoRef(this));
  definition_ = definition;
  if (definition_) QoxUses::AddOnce(definition_->instances_, ZmoRef(this));
  MarkEdited();
}

// Takes one more than the highest index among the other instances, so gaps are not refilled:
// beside 1, 2 and 5 the instance gets 6. It leaves itself out of the search, so a second call
// finds 6 again and edits nothing. A lone instance, or one without a definition, gets 1.
void QoxRigidSetInstance2::GenerateInstanceIndex() {
  uint32_t highest = 0;
  if (definition_)
    for (const auto& other : definition_.Peek()->GetInstances())
      if (other.Peek() != this) highest = std::max(highest, other.Peek()->instance_index_);
  if (instance_index_ != highest + 1) Edit(instance_index_, highest + 1);
}

namespace {

// From the definition's coordinates to those of the outermost sketch, nested blocks included.
void PlaceCurves(const QoxSketchRigidSetDef& definition, const ZuGeMatrix2d& transform,
                 std::vector<std::unique_ptr<ZuGeCurve2d>>& curves, int depth) {
  // A definition that places itself, however deep, is placed once.
  if (depth > 64) return;
  // Judged on the accumulated transform, not on one instance's own: a reflected block inside a
  // reflected block has a positive determinant again, and its arcs need no reversal.
  const bool reflects = transform.det() < 0;
  for (const auto& geometry : definition.GetGeometries()) {
    if (const auto nested = ZmoCast<QoxRigidSetInstance2>(geometry)) {
      // The nested transform applies first and the outer one after it. With a nested shift by (1,
      // 0) under an outer scaling by 2, the nested origin lands on (2, 0). A nested instance
      // without a definition adds nothing.
      if (const auto inner = nested.Peek()->GetDefinition())
        PlaceCurves(*inner.Peek(), transform * nested.Peek()->GetTransform(), curves, depth + 1);
      continue;
    }
    const auto curve = ZmoCast<QoxCurve2>(geometry);
    auto shape = curve ? curve.Peek()->AllocZuGeCurve2d() : nullptr;
    // Points and other geometry that is no curve end up here with a null shape, as does a curve
    // that currently has no shape to give.
    if (!shape) continue;
    shape->transformBy(transform);
    // A mirror image of an arc runs clockwise; sketch arcs never do.
    if (reflects && ZmoIs<QoxConic2>(curve)) shape->reverseParam();
    curves.push_back(std::move(shape));
  }
}

void PlacePoints(const QoxSketchRigidSetDef& definition, const ZuGeMatrix2d& transform,
                 std::vector<ZuGePoint2d>& points, int depth) {
  // The same limit as in PlaceCurves, so that points and curves are gathered from the same nested
  // blocks.
  if (depth > 64) return;
  for (const auto& geometry : definition.GetGeometries()) {
    if (const auto nested = ZmoCast<QoxRigidSetInstance2>(geometry)) {
      if (const auto inner = nested.Peek()->GetDefinition())
        PlacePoints(*inner.Peek(), transform * nested.Peek()->GetTransform(), points, depth + 1);
    } else if (const auto point = ZmoCast<QoxPoint2>(geometry)) {
      // A definition that is placed twice contributes its points twice, once under each transform;
      // nothing is merged here.
      points.push_back(transform * point.Peek()->GetPosition());
    }
  }
}

}  // namespace

std::vector<std::unique_ptr<ZuGeCurve2d>> QoxRigidSetInstance2::GetPlacedCurves() const {
  std::vector<std::unique_ptr<ZuGeCurve2d>> curves;
  if (definition_) PlaceCurves(*definition_.Peek(), transform_, curves, 0);
  return curves;
}

std::vector<ZuGePoint2d> QoxRigidSetInstance2::GetPlacedPoints() const {
  std::vector<ZuGePoint2d> points;
  if (definition_) PlacePoints(*definition_.Peek(), transform_, points, 0);
  return points;
}

// The scaling on the right takes the size factor out again, because the definition itself is
// scaled. For a placement that shifts by (3, 0) and a matrix that doubles, the result shifts by
// (6, 0) at size 1: a definition point at x = 4 was placed at 7, and once scaled to 8 it is placed
// at 14, twice as far.
void QoxRigidSetInstance2::TransformBy(const ZuGeMatrix2d& matrix) {
  const double size = matrix.scale();
  // There is no inverse scaling for a size of zero, so the placement is left as it is.
  if (size <= 0) return;
  Edit(transform_, matrix * transform_ * ZuGeMatrix2d::scaling(1 / size));
}

void QoxRigidSetInstance2::AddToCheckSum(CheckSum_CRC32& sum) const {
  QoxGeometry2::AddToCheckSum(sum);
  for (const auto& row : transform_.entry)
    for (const double entry : row) sum.Add(entry);
  AddNodeId(sum, definition_);
  // The definition's own sum goes in as well, so that an edit inside the block shows in the sum of
  // the instances that place it.
  if (definition_) sum.Add(definition_.Peek()->GetCheckSumValue());
}

void QoxRigidSetInstance2::Disconnect() {
  // The instance keeps definition_ and merely leaves the use list. Calling this twice does no
  // harm, as the second erase finds nothing.
  if (definition_) std::erase(definition_->instances_, ZmoRef(this));
}

void QoxRigidSetInstance2::GetDependencies(QoxDependencies& dependencies) const {
  QoxGeometry2::GetDependencies(dependencies);
  dependencies.Add(definition_);
}

void QoxRigidSetInstance2::BeforeDestroy() {
  // Must run while definition_ can still be read; otherwise the definition's use list would keep
  // an entry for a destroyed instance.
  Disconnect();
  QoxGeometry2::BeforeDestroy();
}

QoxRigidSetInstanceConstraint2::QoxRigidSetInstanceConstraint2(
    const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxRigidSetInstance2>& instance)
    : QoxConstraint2(fragment, Kind::kRigidSet, QoxGeometries{instance}) {}

void QoxRigidSetInstanceConstraint2::AddGeometry(const ZmoRef<QoxGeometry>& geometry) {
  // A null geometry is ignored too.
  if (geometry && !Relates(geometry)) AddRelated(geometry);
}

namespace QoxSketchUtil {

ZmoRef<QoxNode> GetSketchRigidSetsFolder(const ZmoRef<QoxFragment>& fragment) {
  if (!fragment) return {};
  if (const auto folders = fragment->GetNodesOf<QoxSketchRigidSetsFolder>(); !folders.empty())
    return folders.front();
  const auto folder = Zmo::New<QoxSketchRigidSetsFolder>(fragment, fragment);
  QoxBrowserUtil::MakeBrowserVisible(folder);
  return folder;
}

ZmoRef<QoxSketchRigidSetDef> NewSketchBlockDef(const ZmoRef<QoxFragment>& fragment) {
  const auto definition = Zmo::New<QoxSketchRigidSetDef>(
      fragment, fragment, Zmo::New<QoxTransform>(fragment, fragment));
  // Asking for the folder creates it when needed, so the first definition of a fragment brings the
  // folder with it.
  QoxBrowserUtil::MakeBrowserVisible(definition, GetSketchRigidSetsFolder(fragment),
                                     QoxBrowserUtil::kLastChild);
  return definition;
}

ZmoRef<QoxRigidSetInstance2> PlaceBlock(const ZmoRef<QoxPlanarSketch>& sketch,
                                        const ZmoRef<QoxSketchRigidSetDef>& definition,
                                        const ZuGeMatrix2d& transform) {
  const auto instance = sketch->NewGeometry<QoxRigidSetInstance2>(definition, transform);
  // The constructor has numbered the instance by now, so the label can be built from its index.
  UpdateBrowserForInstance(instance, sketch, sketch);
  return instance;
}

void UpdateBrowserForInstance(const ZmoRef<QoxRigidSetInstance2>& instance,
                              const ZmoRef<QoxPlanarSketch>& sketch, const ZmoRef<QoxNode>& parent,
                              const std::wstring& label) {
  if (!instance) return;
  const auto definition = instance.Peek()->GetDefinition();
  // A given label wins. With neither a label nor a definition the name stays empty, and the
  // existing label is left alone below.
  const std::wstring name = !label.empty() || !definition
                                ? label
                                : definition.Peek()->GetBrowserLabel() + L":" +
                                      std::to_wstring(instance.Peek()->GetInstanceIndex());
  const ZmoRef<QoxNode> under = parent ? parent : ZmoRef<QoxNode>(sketch);
  // An instance that is already visible is not moved to another parent; at most its label changes.
  if (!instance.Peek()->IsBrowserVisible() && under)
    QoxBrowserUtil::MakeBrowserVisible(instance, under, QoxBrowserUtil::kLastChild);
  if (!name.empty() && instance.Peek()->GetBrowserLabel() != name) instance->SetBrowserLabel(name);
}

namespace {

// A definition that places itself, however deep, is shown once.
void ShowNested(const ZmoRef<QoxRigidSetInstance2>& instance, int depth) {
  const auto definition = instance ? instance.Peek()->GetDefinition() : nullptr;
  if (!definition || depth > 64) return;
  for (const auto& nested : definition.Peek()->GetNestedInstances()) {
    const auto children = QoxBrowserUtil::GetBrowserChildren(instance);
    // A nested instance that is already shown here is skipped together with everything below it,
    // which also ends the descent when the call is repeated.
    if (std::ranges::find(children, ZmoRef<QoxNode>(nested)) != children.end()) continue;
    QoxBrowserUtil::AppendNestedBrowserChild(instance, nested);
    ShowNested(nested, depth + 1);
  }
}

}  // namespace

void ShowNestedInstances(const ZmoRef<QoxRigidSetInstance2>& instance) { ShowNested(instance, 0); }

}  // namespace QoxSketchUtil
