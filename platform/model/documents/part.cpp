/*
 * Keeps a part's nodes in its fragment and answers what the part holds by asking that fragment at
 * each call, so there is no second list of bodies or features to keep in step. The stop node and
 * the stored solid body are made with the part and must both be there after a load. The body
 * queries narrow one another: GetSolidBodies filters GetBodies, and GetSolidModelerBodies unwraps
 * the result. What features note about changed bodies gathers in a record that is not stored.
 */
#include "platform/model/documents/part.h"

#include <algorithm>

#include "platform/kernel/body.h"
#include "platform/kernel/measure.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPart, "{015D6968-30F1-46BA-A796-5F5AA827AC14}", .flags = kZmoNotCloneable);

ZmoRef<QoxPart> QoxPart::Create(ZmoSegment* segment) {
  return Zmo::New<QoxPart>(segment, WithFragment{});
}

QoxPart::QoxPart(WithFragment with)
    : QoxComponent(with),
      stop_node_(Zmo::New<QoxStopNode>(this, GetFragment())),
      stored_solid_(Zmo::New<QoxBody>(this, GetFragment())) {}

void QoxPart::Insert(const ZmoRef<QoxNode>& node) {
  QoxBrowserUtil::MakeBrowserVisible(node, stop_node_->FirstBeyond());
}

std::vector<ZmoRef<QoxFeature>> QoxPart::GetAllFeatures() const {
  return GetFragment().Peek()->GetFeaturesInOrder();
}

// The stored solid counts as free while it has neither dependencies nor dependents in the
// fragment. Once a feature is linked to it, the next call makes a new body; two calls with no link
// made in between return the same one.
ZmoRef<QoxBody> QoxPart::NewBody(Gyx::BodyType type) {
  const QoxFragment& fragment = *GetFragment().Peek();
  const bool is_free = fragment.GetImmediateDependencies(stored_solid_).empty() &&
                       fragment.GetImmediateDependents(stored_solid_).empty();
  if (type == Gyx::BodyType::kSolid && is_free) return stored_solid_;
  return Zmo::New<QoxBody>(this, GetFragment(), type);
}

QoxBodies QoxPart::GetBodies() const {
  QoxBodies bodies = GetFragment().Peek()->GetNodesOf<QoxBody>();
  std::erase_if(bodies,
                [](const auto& body) { return !body.Peek()->IsResult() || body.Peek()->IsNull(); });
  return bodies;
}

QoxBodies QoxPart::GetSolidBodies() const {
  QoxBodies bodies = GetBodies();
  std::erase_if(bodies,
                [](const auto& body) { return body.Peek()->IsFlagOn(kQoxWorkSurfaceFlag); });
  return bodies;
}

std::vector<ObxBODY> QoxPart::GetSolidModelerBodies() const {
  std::vector<ObxBODY> solids;
  for (const auto& body : GetSolidBodies()) solids.push_back(body.Peek()->GetModelerBody());
  return solids;
}

std::vector<ZmoRef<QoxGeometry3>> QoxPart::GetAllWorkGeometries() const {
  std::vector<ZmoRef<QoxGeometry3>> found;
  for (const auto& geometry : GetFragment().Peek()->GetNodesOf<QoxGeometry3>())
    if ((ZmoIs<QoxPlane>(geometry) || ZmoIs<QoxLine3>(geometry) || ZmoIs<QoxPoint3>(geometry)) &&
        geometry.Peek()->IsGeomFlagOn(QoxGeomFlag::kNotSketched))
      found.push_back(geometry);
  return found;
}

ZmoRef<QoxBody> QoxPart::GetBody(const ObxENTITY& entity) const {
  // Node ids mean something only within their own segment, so an entity from elsewhere is turned
  // away before its id could match a node here.
  if (!entity || obx::GetEntityZmoSegment(entity) != GetBRepSegment()) return {};
  return ZmoCast<QoxBody>(GetFragment().Peek()->GetNode(obx::find_node_id(entity)));
}

BBox QoxPart::GetPartBox() const {
  BBox box;
  for (const auto& body : GetBodies())
    for (const ObxBODY& geometry : body.Peek()->GetModelerBodies())
      box.Extend(obx::get_entity_box(geometry));
  return box;
}

void QoxPart::NoteTransformedBody(uint32_t body_id, const ZuGeMatrix3d& matrix) {
  // A first move creates the entry, later ones multiply from the left: moves A, then B, are kept
  // as B * A.
  changes_.moved[body_id] = matrix * changes_.moved[body_id];
}

bool QoxPart::IsRolledBack() const {
  const QoxStopNode& stop = *stop_node_.Peek();
  // Nodes beyond the stop node need not be features, so finding one there does not settle it; a
  // feature must be among them.
  if (!stop.FirstBeyond()) return false;
  return std::ranges::any_of(GetAllFeatures(),
                             [&](const auto& feature) { return stop.IsBeyond(feature); });
}

void QoxPart::Fields(ZmoFields& f) {
  f(stop_node_);
  f(stored_solid_);
  if (f.IsLoading() && !(stop_node_ && stored_solid_)) f.Fail(L"A part is incomplete.");
}
