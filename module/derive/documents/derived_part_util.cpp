/*
 * Queries that find the derives of a part and the features they made. Derives are collected by
 * walking the browser nodes, with a filter on the link or on the future state, and are sorted into
 * parts and assemblies. Features are found either among the dependents of the copier or among the
 * children of the derived part's node, and are told apart by their template GUID. The Has
 * functions run the full collection and test what it found, so a caller that needs the list as
 * well should ask for it once.
 */
#include "module/derive/documents/derived_part_util.h"

#include <algorithm>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/body_feature_types.h"
#include "platform/model/browser/browser_folders.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/geometry/geometry.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/services/export.h"

namespace QoxDerivedPartUtil {
namespace {

// The object flag of a sketch that a derive made.
constexpr uint32_t kDerivedSketch = 0x8000000;

// Collect stops at a depth of exactly 0. Counting down from -1 gives -2, -3 and so on, which moves
// away from 0, so the walk goes as deep as the nodes do.
constexpr int kAnyDepth = -1;

// A null part gives an empty list, so the searches built on this find nothing for it.
QoxNodes TopLevelNodesOf(const ZmoRef<QoxPart>& part) {
  return part ? QoxBrowserUtil::GetTopLevelBrowserNodes(part.Peek()->GetFragment()) : QoxNodes();
}

// Enters client features `depth` levels deep.
template <typename Admits>
void Collect(const QoxNodes& nodes, int depth, const Admits& admits, DerivedComponents& found) {
  for (const auto& node : nodes) {
    // At depth 1 the children of a top-level client feature are visited with depth 0, so client
    // features nested among them are not entered. What is found inside a client feature is listed
    // before the nodes that follow it.
    if (const auto client = ZmoCast<QoxClientFeature>(node); client && depth != 0)
      Collect(client.Peek()->GetChildren(), depth - 1, admits, found);
    const auto collector = ZmoCast<QoxDerivedCollector>(node);
    // The filter sees the derive as a plain collector, before its kind is known. An admitted
    // collector that is neither a derived part nor a derived assembly is dropped.
    if (!collector || !admits(*collector.Peek())) continue;
    if (auto part = ZmoCast<QoxDerivedPart>(node)) {
      found.parts.push_back(std::move(part));
    } else if (auto assembly = ZmoCast<QoxDerivedAssembly>(node)) {
      found.assemblies.push_back(std::move(assembly));
    }
  }
}

// Assemblies count whatever is sought; parts count for kAnyDerive alone.
bool Holds(const DerivedComponents& found, Sought sought) {
  return !found.assemblies.empty() || (sought == Sought::kAnyDerive && !found.parts.empty());
}

template <typename Admits>
QoxNodes FeaturesAmong(const auto& nodes, const Admits& admits) {
  QoxNodes features;
  for (const auto& node : nodes)
    if (const auto feature = ZmoCast<QoxFeature>(node); feature && admits(*feature.Peek()))
      features.push_back(node);
  return features;
}

// Looks at what depends directly on the copier, wherever it stands in the browser. Without a part
// or a copier the list is empty.
template <typename Admits>
QoxNodes FeaturesOfCopier(const ZmoRef<QoxDerivedPart>& part, const Admits& admits) {
  const auto copier = part ? part.Peek()->GetDerivedPartCopier() : nullptr;
  if (!copier) return {};
  return FeaturesAmong(copier.Peek()->GetFragment()->GetImmediateDependents(copier), admits);
}

// The mark alone is enough, and so is standing under a derived part. A node held by a derived
// assembly has to carry the mark to count.
bool IsMarkedOrHeld(const ZmoRef<QoxNode>& node, uint32_t mark) {
  return node && (node.Peek()->IsFlagOn(mark) ||
                  ZmoIs<QoxDerivedPart>(QoxBrowserCollector::CollectorOf(node)));
}

}  // namespace

DerivedComponents GetDerivedComponents(const ZmoRef<QoxPart>& part) {
  DerivedComponents found;
  // Goes one level into client features and leaves out derives whose link is not live.
  Collect(
      TopLevelNodesOf(part), 1, [](const auto& derive) { return derive.IsLinkLive(); }, found);
  return found;
}

bool HasDerivedComponents(const ZmoRef<QoxPart>& part, Sought sought) {
  return Holds(GetDerivedComponents(part), sought);
}

DerivedComponents GetDerivedComponentsIgnoreLink(const ZmoRef<QoxPart>& part, EIncludeType type) {
  const auto is_included = [type](const QoxDerivedCollector& derive) {
    // A future derive is matched by kIncludeFutureOnly and any other by kIncludeNotFuture;
    // kIncludeAll takes both.
    return type == kIncludeAll ||
           type == (derive.IsFuture() ? kIncludeFutureOnly : kIncludeNotFuture);
  };
  DerivedComponents found;
  // Unlike GetDerivedComponents, this enters client features at any depth, so it can find a derive
  // with a live link that the other one misses.
  Collect(TopLevelNodesOf(part), kAnyDepth, is_included, found);
  return found;
}

bool HasDerivedComponentsIgnoreLink(const ZmoRef<QoxPart>& part, Sought sought) {
  return Holds(GetDerivedComponentsIgnoreLink(part), sought);
}

// Looks at top-level nodes alone: a collector inside a client feature is not found. A broken or a
// suppressed link rules a collector out.
std::vector<ZmoRef<QoxVelormCollector>> GetDerivedVelormComponents(const ZmoRef<QoxPart>& part) {
  std::vector<ZmoRef<QoxVelormCollector>> found;
  for (const auto& node : TopLevelNodesOf(part)) {
    const auto freeform = ZmoCast<QoxVelormCollector>(node);
    if (freeform && !freeform.Peek()->IsBreakLink() && !freeform.Peek()->IsSuppressLink())
      found.push_back(freeform);
  }
  return found;
}

bool HasDerivedVelormComponents(const ZmoRef<QoxPart>& part) {
  return !GetDerivedVelormComponents(part).empty();
}

QoxNodes GetDerivedSolidFeatures(const ZmoRef<QoxDerivedPart>& part) {
  return FeaturesOfCopier(part, [](const QoxFeature& feature) {
    // A body copier feature with the RMM attribute has the same template GUID, so the attribute
    // has to be checked to leave it out.
    return feature.GetTemplateGUID() == QoxDerivedBodyCopier::g_guid &&
           !feature.FindAttribute<QoxRMMFeatureAttribute>();
  });
}

QoxNodes GetDerivedWorkFeatures(const ZmoRef<QoxDerivedPart>& part) {
  return FeaturesOfCopier(part, [](const QoxFeature& feature) {
    return feature.GetTemplateGUID() == QoxWorkBodyInitializer::g_guid;
  });
}

// Searches the children of the part's node, not the dependents of the copier. Work body features
// are included, so one may turn up both here and in GetDerivedWorkFeatures; joining the two lists
// can give duplicates.
QoxNodes GetDerivedSurfaceFeatures(const ZmoRef<QoxDerivedPart>& part) {
  if (!part) return {};
  return FeaturesAmong(part.Peek()->GetChildren(), [](const QoxFeature& feature) {
    return feature.GetTemplateGUID() == QoxSurfaceBodyInitializer::g_guid ||
           feature.GetTemplateGUID() == QoxWorkBodyInitializer::g_guid;
  });
}

// Geometry has its own flag for this, separate from the one that sketches use.
bool IsGeometryDerived(const ZmoRef<QoxGeometry>& geometry) {
  return IsMarkedOrHeld(geometry, QoxGeomFlag::kDerived);
}

bool IsSketchDerived(const ZmoRef<QoxPlanarSketch>& sketch) {
  return IsMarkedOrHeld(sketch, kDerivedSketch);
}

bool IsSketch3dDerived(const ZmoRef<QoxSketch3d>& sketch) {
  return IsMarkedOrHeld(sketch, kDerivedSketch);
}

// False can mean that the collector is no derive, that it has no copier, or that the copier itself
// answered false; the caller cannot tell these apart.
bool SuppressLinkToDerivedObject(const ZmoRef<>& object, bool suppress,
                                 const ZmoRef<QoxBrowserCollector>& collector) {
  const auto derive = ZmoCast<QoxDerivedCollector>(collector);
  const auto copier = derive ? derive.Peek()->GetDerivedCopier() : nullptr;
  return copier && copier->SuppressLinkToDerivedObject(object, suppress);
}

void UnbindInvalidStates(const ZmoRef<QoxComponentDef>& definition) {
  if (definition) definition.Peek()->GetNlxInstance()->UnbindInvalidNodes();
}

SvxExport* GetSvxExport() { return SvxExport::Get(); }

}  // namespace QoxDerivedPartUtil
