/*
 * Gathers what a component offers to a derive, sorted into one list per kind. Bodies come straight
 * from the part, other nodes from a walk over the browser order, Kuplets from the query service of
 * the same component, and punch wires from the punch tools. Each call builds the lists anew from
 * the present state, and a component that is not a part gives no bodies or punch wires.
 */
#include "platform/services/browser_service.h"

#include "platform/model/bodies/body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/documents/part.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/sketches/sketch_blocks.h"
#include "platform/services/comp_interface_service.h"
#include "platform/services/punch_tool_util.h"

namespace {

using List = SvxDerivableNodes::Nodes SvxDerivableNodes::*;

// Pairs a type test with the list, given as a member pointer, that takes the nodes passing it.
struct BrowserKind {
  bool (*is)(const ZmoRefBase&);
  List list;
};

// The first row that matches decides.
constexpr BrowserKind kBrowserKinds[] = {
    {ZmoIs<QoxSketchRigidSetDef>, &SvxDerivableNodes::block_definitions},
    {ZmoIs<QoxPlanarSketch>, &SvxDerivableNodes::sketches},
    {ZmoIs<QoxAssemblySketch>, &SvxDerivableNodes::sketches},
    {ZmoIs<QoxSketch3d>, &SvxDerivableNodes::sketches_3d},
    {ZmoIs<QoxPlane>, &SvxDerivableNodes::work_planes},
    {ZmoIs<QoxLine3>, &SvxDerivableNodes::work_axes},
    {ZmoIs<QoxPoint3>, &SvxDerivableNodes::work_points},
};

// The composite test must come first, because a composite also has a body type and would otherwise
// land among the solids or surfaces.
List ListOfBody(const ZmoRef<QoxBody>& body) {
  if (ZmoIs<QoxMultiBody>(body)) return &SvxDerivableNodes::composites;
  return body.Peek()->GetType() == Gyx::BodyType::kSolid ? &SvxDerivableNodes::solid_bodies
                                                         : &SvxDerivableNodes::surface_bodies;
}

class BrowserService : public SvxBrowserUtil {
 public:
  explicit BrowserService(const ZmoRef<QoxComponent>& component) : component_(component) {}

  SvxDerivableNodes GetDerivableNodes() const override {
    SvxDerivableNodes found;
    if (!component_) return found;
    // Null for a component that is not a part; the stop node, too, is then left out of the test
    // below.
    const QoxPart* part = ZmoCast<QoxPart>(component_).Peek();
    for (const auto& body : part ? part->GetBodies() : QoxBodies())
      (found.*ListOfBody(body)).push_back(body);

    const auto& fragment = component_.Peek()->GetFragment();
    // Bodies met on this walk match no row of the table, so those added above are not listed
    // twice.
    for (const auto& node : QoxBrowserUtil::GetAllBrowserNodesInOrderNoDups(fragment)) {
      if (!node.Peek()->IsUnsuppressed() || (part && part->GetStopNode().Peek()->IsBeyond(node)))
        continue;
      for (const auto& [is, list] : kBrowserKinds) {
        if (!is(node)) continue;
        (found.*list).push_back(node);
        break;
      }
    }
    AddKuplets(found.kuplets);
    if (part)
      for (const auto& wire : SvxPunchTools::GetVisiblePunchWires(part))
        found.punch_wires.push_back(wire);
    return found;
  }

 private:
  // Appends nothing when the component offers no query service. Suppressed Kuplets are skipped,
  // but the stop node is not consulted for them.
  void AddKuplets(SvxDerivableNodes::Nodes& kuplets) const {
    const SvxQueryCompInterface* query = SvxQueryCompInterface::Of(component_);
    if (!query) return;
    QoxInterfaceIds ids;
    // Members too: a Kuplet derived on its own is what a derived composite of it reuses.
    query->GetAllInterfaceIds(ids, true);
    for (const auto& id : ids)
      if (const auto node = query->GetInterfaceNode(id); node && node.Peek()->IsUnsuppressed())
        kuplets.push_back(node);
  }

  ZmoRef<QoxComponent> component_;
};

const SvxDocumentOffer kOffer(SvxBrowserUtil::kId, [](const auto& component) {
  return std::make_shared<BrowserService>(component);
});

}  // namespace

// The order is spelled out here, so a list added to the struct is missing from the result until it
// is named here as well.
SvxDerivableNodes::Nodes SvxDerivableNodes::All() const {
  Nodes all;
  for (const Nodes* list :
       {&solid_bodies, &sketches, &sketches_3d, &block_definitions, &work_planes, &work_axes,
        &work_points, &surface_bodies, &composites, &kuplets, &punch_wires})
    all.insert(all.end(), list->begin(), list->end());
  return all;
}
