// The module's answer to SvxDerivedPartUtil: a facade without data of its own.
#include "platform/services/derived_part_service.h"

#include <algorithm>

#include "module/derive/bodies/body_collector.h"
#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/derived_part_util.h"
#include "module/derive/documents/source_change.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/parameters/derived_parameters.h"
#include "module/derive/parameters/parameter_copier.h"
#include "module/derive/tree/body_feature_types.h"
#include "platform/derive/entities/entity_iterator.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/browser/browser_folders.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/sketches/geometry2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/states/transform.h"
#include "platform/services/document_services.h"

namespace {

namespace Util = QoxDerivedPartUtil;

// The kind is told by the template GUID and not by the C++ class. An empty feature answers false,
// so callers can pass on the result of a failed cast untested.
bool IsOfType(const ZmoRef<QoxFeature>& feature, const WyxGUID& type) {
  return feature && feature.Peek()->GetTemplateGUID() == type;
}

// Gives a plain, non-owning pointer, null for an empty node; callers test it before they search
// the fragment.
const QoxFragment* FragmentOf(const ZmoRef<QoxNode>& node) {
  return node ? node.Peek()->GetFragment().Peek() : nullptr;
}

ZmoRef<QoxComponent> ComponentOf(const ZmoRef<>& object) {
  const SvxComponent* document = SvxComponent::Of(object);
  return document ? document->GetComponent() : nullptr;
}

// Geometry inside a sketch is looked up in the browser through its sketch. Spatial geometry that
// belongs to no 3D sketch stays as it is, and so does a node that is not sketch geometry.
ZmoRef<QoxNode> SketchOrSelf(const ZmoRef<QoxNode>& node) {
  if (const auto planar = ZmoCast<QoxGeometry2>(node)) return planar.Peek()->GetPlanarSketch();
  const auto spatial = ZmoCast<QoxGeometry3>(node);
  if (spatial && spatial.Peek()->GetSketch3d()) return spatial.Peek()->GetSketch3d();
  return node;
}

// The feature of a derive that fills the body.
ZmoRef<QoxNode> CarrierOrSelf(const ZmoRef<QoxNode>& node) {
  // A body is swapped for the first of its immediate successor features that carries the body
  // copier's GUID. Without such a feature, or without a fragment to search, the node itself is
  // used.
  if (!ZmoIs<QoxBody>(node) || !FragmentOf(node)) return node;
  for (const auto& feature : FragmentOf(node)->GetImmediateKindOfSuccessors<QoxFeature>(node))
    if (IsOfType(feature, QoxDerivedBodyCopier::g_guid)) return feature;
  return node;
}

// The common end of the source queries below. Null covers four cases: no derive, a derive without
// a copier, a copier that knows no source for the node, and a source that is not a QoxNode.
ZmoRef<QoxNode> SourceOf(const ZmoRef<QoxDerivedCollector>& derive, const ZmoRef<QoxNode>& node) {
  const auto copier = derive ? derive.Peek()->GetDerivedCopier() : nullptr;
  ZmoRef<> source;
  return copier && copier.Peek()->GetSourceObj(node, source) ? ZmoCast<QoxNode>(source) : nullptr;
}

// No value means that there is no mirroring; kNone takes this way through the default case.
std::optional<ZuGePlane> PlaneOf(DerivedMirrorPlane plane) {
  switch (plane) {
    case DerivedMirrorPlane::kXY:
      return ZuGePlane::kXYPlane;
    case DerivedMirrorPlane::kYZ:
      return ZuGePlane::kYZPlane;
    case DerivedMirrorPlane::kZX:
      return ZuGePlane::kZXPlane;
    default:
      return std::nullopt;
  }
}

// Only kAny ignores the state of the links; any other value takes the stricter list.
Util::DerivedComponents DerivesOf(const ZmoRef<QoxPart>& part, SvxDerivedPartUtil::Links links) {
  return links == SvxDerivedPartUtil::Links::kAny ? Util::GetDerivedComponentsIgnoreLink(part)
                                                  : Util::GetDerivedComponents(part);
}

}  // namespace

// Most queries about a node follow one path: find the derive above it in the browser, take the
// copier of that derive, then ask the copier for a key or a source. A step that finds nothing
// yields an empty reference, which the next step tests, so a node outside any derive ends in
// false, null or an empty list.
class TvQoxSvxDerivedPartUtil : public SvxDerivedPartUtil, public ZmoStaticInterface {
 public:
  TvQoxSvxDerivedPartUtil() : ZmoStaticInterface(kId) {}

  bool IsDerivedPart(const Object& object) const override { return ZmoIs<QoxDerivedPart>(object); }
  bool IsDerivedPartCopier(const Object& object) const override {
    return ZmoIs<QoxDerivedPartCopier>(object);
  }
  bool IsDerivedAssembly(const Object& object) const override {
    return ZmoIs<QoxDerivedAssembly>(object);
  }
  bool IsDerivedAssemblyCopier(const Object& object) const override {
    return ZmoIs<QoxDerivedAssemblyCopier>(object);
  }
  bool IsSubstituteDerivedAssembly(const Object& object) const override {
    const auto assembly = ZmoCast<QoxDerivedAssembly>(object);
    return assembly && assembly.Peek()->IsSubstitute();
  }
  // The second cast needs no test of its own, because the first check has shown a derived
  // assembly, which is a collector.
  bool IsFlaggedDerivedAssembly(const Object& object) const override {
    return IsDerivedAssembly(object) &&
           ZmoCast<QoxDerivedCollector>(object).Peek()->Has(CollectorFlag::kReducedMemory);
  }
  bool IsDerivedOccFeature(const Object& object) const override {
    return ZmoIs<QoxDerivedOccFeature>(object);
  }
  bool IsVelormCollector(const Object& object) const override {
    return ZmoIs<QoxVelormCollector>(object);
  }
  // Only a direct predecessor counts; a node that depends on the copier through another node
  // answers false.
  bool IsDerivedPartNode(const Node& node) const override {
    return FragmentOf(node) &&
           FragmentOf(node)->GetImmediateKindOfPredecessor<QoxDerivedPartCopier>(node);
  }

  // Covers the same three feature kinds as IsAnyDerivedBodyFeature, so a kind added there counts
  // here too.
  bool IsDerivedBodyFeature(const Feature& feature) const override {
    return IsAnyDerivedBodyFeature(feature);
  }
  bool IsAnyDerivedBodyFeature(const Feature& feature) const override {
    return IsDerivedBodyCopierFeature(feature) || IsWorkBodyInitializerFeature(feature) ||
           IsBodyInitializerFeature(feature);
  }
  bool IsDerivedBodyCopierFeature(const Feature& feature) const override {
    return IsOfType(feature, QoxDerivedBodyCopier::g_guid);
  }
  bool IsWorkBodyInitializerFeature(const Feature& feature) const override {
    return IsOfType(feature, QoxWorkBodyInitializer::g_guid);
  }
  bool IsBodyInitializerFeature(const Feature& feature) const override {
    return IsOfType(feature, QoxBodyInitializer::g_guid);
  }
  // The flag on the derive is not enough: the feature must also be the very one that the solid
  // body folder names. Other features of the same derive answer false.
  bool IsReducedMemoryFeature(const Feature& feature) const override {
    const Derive derive = FindDerivedPart(feature);
    if (!derive || !derive.Peek()->Has(CollectorFlag::kReducedMemory)) return false;
    const auto folder = BodyFolderOf(derive);
    return folder && folder.Peek()->GetRMMFeature() == feature;
  }
  bool IsDerivedOccBooleanFeature(const Feature& feature) const override {
    return IsOfType(feature, QoxDerivedOccBoolean::g_guid);
  }
  // Asks the collector of the occurrence, and not the flag of the derive as IsReducedMemoryFeature
  // does.
  bool IsReducedMemoryOccFeature(const Feature& feature) const override {
    const auto occurrence = ZmoCast<QoxDerivedOccFeature>(feature);
    const auto folder = occurrence ? occurrence.Peek()->GetOccCollector() : nullptr;
    return folder && folder.Peek()->IsReducedMemoryBodyNode();
  }
  // The broken state is read from the source key of the body. A node outside a derived part, or
  // one without a body key, therefore counts as not broken.
  bool IsBrokenDerivedBody(const Node& node) const override {
    const auto copier = ZmoCast<QoxDerivedPartCopier>(GetDerivedCopier(FindDerivedPart(node)));
    const auto key =
        copier ? ZmoCast<QoxBodyKeyBuilder>(copier.Peek()->FindSrcKeyOf(node)) : nullptr;
    return key && key.Peek()->IsBrokenLink();
  }

  bool HasDerivedComponents(const Part& part, Links links) const override {
    const auto [parts, assemblies] = DerivesOf(part, links);
    return !parts.empty() || !assemblies.empty();
  }
  // Looks at derived assemblies alone, so a part that holds only derived parts answers false here
  // but true in HasDerivedComponents.
  bool HasDerivedComponentsWithOption(const Part& part, Links links) const override {
    return !DerivesOf(part, links).assemblies.empty();
  }
  // When `excluded` is set the answer is false and the part is not searched.
  bool HasDerivedVelormComponents(const Part& part, bool excluded) const override {
    return !excluded && Util::HasDerivedVelormComponents(part);
  }
  // Derived parts come before assemblies. FindParameterOrigin takes the first match from this
  // list, so the order is part of its result.
  std::vector<Derive> GetPlainDerivedComponents(const Part& part) const override {
    const auto [parts, assemblies] = DerivesOf(part, Links::kAny);
    std::vector<Derive> derives(parts.begin(), parts.end());
    derives.insert(derives.end(), assemblies.begin(), assemblies.end());
    return derives;
  }
  // Works from live links only, and a derived part whose source is missing adds no definition.
  Nodes GetDerivedComponentDefs(const Part& part) const override {
    const auto [parts, assemblies] = DerivesOf(part, Links::kLiveOnly);
    QoxNodeSet definitions;
    for (const auto& derive : parts)
      if (!derive.Peek()->Has(CollectorFlag::kSourceMissing))
        definitions.Add(derive.Peek()->GetCompDef());
    for (const auto& derive : assemblies) definitions.Add(derive.Peek()->GetCompDef());
    return definitions.Elements();
  }
  std::vector<ZmoRef<QoxComponent>> GetReferencedComponents(const Object& object) const override {
    WyxSequentialSet<ZmoRef<QoxComponent>> components;
    if (const auto user = ComponentOf(object)) {
      // Definitions that yield no component are left out, so the result holds no empty references.
      for (const auto& definition : Nlx::DefinitionsIn(user))
        if (const auto source = definition.Peek()->GetComponent()) components.Add(source);
    }
    return components.Elements();
  }
  // A component without definitions is answered before its fragment is searched for parameter
  // copiers.
  bool HasDerivedParameters(const Object& object) const override {
    const auto component = ComponentOf(object);
    return component && !Nlx::DefinitionsIn(component).empty() &&
           !component.Peek()->GetFragment().Peek()->GetNodesOf<QoxDerivedParameterCopier>().empty();
  }

  // Looks exactly one level up in the browser and accepts only a derived part. A node inside a
  // folder, or one below a derived assembly, gets an empty result; FindDerivedCollector is the one
  // that climbs.
  Derive FindDerivedPart(const Node& node) const override {
    return ZmoCast<QoxDerivedPart>(QoxBrowserUtil::GetBrowserParent(SketchOrSelf(node)));
  }
  Derive FindDerivedCollector(const Node& node) const override {
    // The sketch step comes first and the body step second, so a body is looked up through the
    // feature that fills it and sketch geometry through its sketch.
    const Node shown = CarrierOrSelf(SketchOrSelf(node));
    // Climbs while the parent is a browser collector and returns the nearest derive. For a feature
    // in a folder of a derive, the first pass sees the folder and the second the derive. A parent
    // of another class ends the climb.
    for (Node above = QoxBrowserUtil::GetBrowserParent(shown); ZmoIs<QoxBrowserCollector>(above);
         above = QoxBrowserUtil::GetBrowserParent(above))
      if (auto derive = ZmoCast<QoxDerivedCollector>(above)) return derive;
    return {};
  }
  // The cast drops an origin that is a derived assembly; FindParameterOrigin keeps it.
  Derive FindDerivedPartOfParameter(const Part& part, const Node& parameter) const override {
    return ZmoCast<QoxDerivedPart>(FindParameterOrigin(part, parameter));
  }
  // Does not use the browser. It asks the copier of each derive in the part whether it has a key
  // for the parameter, and the first that does is the origin. Anything but a QoxReal is refused at
  // once.
  Derive FindParameterOrigin(const Part& part, const Node& parameter) const override {
    if (!ZmoIs<QoxReal>(parameter)) return {};
    for (const Derive& derive : GetPlainDerivedComponents(part))
      if (const auto copier = GetDerivedCopier(derive);
          copier && copier.Peek()->FindKeyOfTarget(parameter))
        return derive;
    return {};
  }
  bool IsFromSameDerivedPart(const Node& a, const Node& b) const override {
    const Derive derive = FindDerivedPart(a);
    // The first test matters: two nodes outside any derive both give an empty reference, and these
    // would otherwise compare as equal.
    return derive && derive == FindDerivedPart(b);
  }
  Node FindDerivedBodyCollector(const Node& node) const override {
    return QoxDerivedBodyCollector::Around(node);
  }
  // Only a feature that writes a body that the tagging feature lists has it: a caller tags what it
  // is given.
  Feature FindBodyInitializerFeature(const Node& node) const override {
    const auto folder = BodyFolderOf(FindDerivedPart(node));
    const auto tagging = folder ? folder.Peek()->GetTaggingKey() : nullptr;
    const auto listed = tagging ? tagging.Peek()->GetTaggingStateCollector() : nullptr;
    // The list can exist only if the tagging key does, so the key may be read after the first
    // test. The tagging feature is not reported as its own initializer.
    if (!listed || node == tagging.Peek()->GetFeature()) return nullptr;
    const auto feature = ZmoCast<QoxFeature>(node);
    // A node that is no feature fails the cast, and the empty feature is refused here, before its
    // bodies are read.
    if (!IsAnyDerivedBodyFeature(feature)) return nullptr;
    const QoxBodies bodies = feature.Peek()->GetWrittenBodies();
    const QoxBodies tagged = listed.Peek()->GetStatesOf<QoxBody>();
    // One shared body is enough: a feature that writes A and B matches a list of B and C. Empty
    // entries among the written bodies are passed over, so they cannot match an empty entry in the
    // list.
    const bool tags = std::ranges::any_of(
        bodies, [&](const auto& body) { return body && std::ranges::count(tagged, body) > 0; });
    return tags ? tagging.Peek()->GetFeature() : nullptr;
  }
  Feature GetBodyInitializerFeature(const Feature& feature) const override {
    return IsDerivedBodyFeature(feature) ? FindBodyInitializerFeature(feature) : nullptr;
  }

  // Finds a source only for a node directly below a derived part, as FindDerivedPart does not
  // climb. The copier is asked about the node itself, not about the sketch that served to find the
  // derive.
  Node GetSourceObject(const Node& node) const override {
    return SourceOf(FindDerivedPart(node), node);
  }
  // Also reaches nodes inside folders and nodes below derived assemblies, where GetSourceObject
  // gives null.
  Node GetSourceObjectOfNode(const Node& node) const override {
    return SourceOf(FindDerivedCollector(node), node);
  }
  Node GetSourceObjectOfParameter(const Part& part, const Node& parameter) const override {
    return SourceOf(FindDerivedPartOfParameter(part, parameter), parameter);
  }
  // Accepts a parameter from any derive of the part, assemblies included, where
  // GetSourceObjectOfParameter stops at derived parts.
  Node GetSourceObjectOfParameterSource(const Part& part, const Node& parameter) const override {
    return SourceOf(FindParameterOrigin(part, parameter), parameter);
  }
  Part GetSourceBrepComponent(const Node& node) const override {
    const Derive derive = FindDerivedCollector(node);
    const auto copier = GetDerivedCopier(derive);
    // A copier is found only through a derive, so the derive may be read once the copier has been
    // tested. A link that is not live or a missing source ends the query.
    if (!copier || !derive.Peek()->IsLinkLive() ||
        derive.Peek()->Has(CollectorFlag::kSourceMissing))
      return {};
    const auto key = ZmoCast<QoxDerivedObjKeyBuilder>(copier.Peek()->FindKeyOfTarget(node));
    // With a key for the node, the component of its source occurrence is used, otherwise the root
    // component of the source. The cast makes the answer empty when that component is not a part.
    return ZmoCast<QoxPart>(key ? key.Peek()->GetSrcOccComp() : copier.Peek()->GetSrcRootComp());
  }
  // No value at all means that there is no constraint. With one, a missing scale counts as 1:
  // neither scale nor mirror gives 1 and no plane, while a scale of 2 mirrored on kYZ gives 2 and
  // kYZPlane.
  std::optional<MirrorAndScale> GetMirrorPlaneAndScale(const Node& node) const override {
    const QoxDerivedTransformConstraint* constraint = ConstraintOf(node);
    if (!constraint) return std::nullopt;
    return MirrorAndScale{constraint->GetScale() ? constraint->GetScale().Peek()->GetValue() : 1,
                          PlaneOf(constraint->GetMirrorPlane())};
  }
  // The second member is true when a mirror plane is set; it is taken from the constraint and not
  // worked out from the matrix. Without a constraint or a transform the result is a default
  // Transform.
  Transform GetDerivedTransform(const Node& node) const override {
    const QoxDerivedTransformConstraint* constraint = ConstraintOf(node);
    if (!constraint || !constraint->GetTransform()) return {};
    return {constraint->GetTransform().Peek()->GetTransform(),
            constraint->GetMirrorPlane() != DerivedMirrorPlane::kNone};
  }

  // Accepts any object and gives an empty reference unless it is a derive collector, which lets
  // the callers here pass on what a search returned.
  ZmoRef<QoxDerivedCopier> GetDerivedCopier(const Object& derive) const override {
    const auto collector = ZmoCast<QoxDerivedCollector>(derive);
    return collector ? collector.Peek()->GetDerivedCopier() : nullptr;
  }
  // A result is given only when the link has a path; a derive without a copier, without a link or
  // with an empty path has none.
  std::optional<std::wstring> GetSourceDocumentPath(const Object& derive) const override {
    const auto copier = GetDerivedCopier(derive);
    const auto link = copier ? copier.Peek()->GetSourceInstance() : nullptr;
    if (!link || link.Peek()->PathLoc().IsEmpty()) return std::nullopt;
    return link.Peek()->PathLoc().DocPath();
  }
  Nodes CollectTargetNodes(const Object& derive) const override {
    const auto copier = GetDerivedCopier(derive);
    if (!copier || !copier.Peek()->GetRootEnt()) return {};
    QoxNodeSet targets;
    // Walks the whole entity tree from the root. Entities whose key is not an object key are
    // passed over, since they name no target node.
    for (QoxBaseDerivedEntIterator it(copier.Peek()->GetRootEnt()); !it.IsDone(); ++it)
      if (const auto key = ZmoCast<QoxDerivedObjKeyBuilder>(it.GetKey()))
        targets.Add(key.Peek()->GetTrgNode());
    return targets.Elements();
  }
  // Work features are a fallback: they are returned only if the derive has no solid features, and
  // the two kinds are not mixed. GetFirstDerivedBodyFeature depends on this choice.
  Nodes GetDerivedSolidOrWorkFeatures(const Object& derive) const override {
    const auto part = ZmoCast<QoxDerivedPart>(derive);
    const Nodes solids = Util::GetDerivedSolidFeatures(part);
    return solids.empty() ? Util::GetDerivedWorkFeatures(part) : solids;
  }
  Feature GetFirstDerivedBodyFeature(const Object& derive) const override {
    const Nodes features = GetDerivedSolidOrWorkFeatures(derive);
    return features.empty() ? nullptr : ZmoCast<QoxFeature>(features.front());
  }
  Nodes GetDerivedPartSurfaceFeatures(const Object& derive) const override {
    return Util::GetDerivedSurfaceFeatures(ZmoCast<QoxDerivedPart>(derive));
  }
  std::vector<Feature> GetDerivedAssemblyOccurrenceFeatures(const Object& derive) const override {
    const auto assembly = ZmoCast<QoxDerivedAssembly>(derive);
    return assembly ? assembly.Peek()->GetOccurrenceFeatures() : std::vector<Feature>();
  }
  // Returns what the occurrence collectors contain, not the collectors themselves;
  // CollectOccurrenceNodes returns the collectors along with the occurrence features.
  Nodes GetOccurrenceCollectorChildren(const Object& derive) const override {
    const auto assembly = ZmoCast<QoxDerivedAssembly>(derive);
    if (!assembly) return {};
    QoxNodeSet children;
    for (const auto& folder : assembly.Peek()->GetOccurrenceDataCollectors())
      children.AddAll(folder.Peek()->GetChildren());
    return children.Elements();
  }
  Nodes CollectOccurrenceNodes(const Node& node) const override {
    const QoxDerivedAssembly* assembly =
        ZmoCast<QoxDerivedAssembly>(FindDerivedCollector(node)).Peek();
    // One of the two flags is enough. A derived assembly with neither gives an empty list, even if
    // it has occurrence features.
    if (!assembly || !(assembly->Has(CollectorFlag::kReducedMemory) ||
                       assembly->Has(CollectorFlag::kWorkSurface)))
      return {};
    QoxNodeSet nodes;
    nodes.AddAll(assembly->GetOccurrenceFeatures());
    nodes.AddAll(assembly->GetOccurrenceDataCollectors());
    return nodes.Elements();
  }

  void OnBaseChange(const ZmoRef<QoxComponentDef>& definition,
                    const NlxNotificationField& field) override {
    // The component change is passed on only for definitions in a part document, and before the
    // parameter change, which is passed on for every definition.
    if (SvxPart::Of(definition)) Util::OnBaseComponentChange(definition, field);
    Util::OnBaseParameterChange(definition, field);
  }
  void ClearDerivedComponentEdits(const Part& part) override {
    // Uses the list that respects links, and only its derived parts. A part whose source is
    // missing is left alone.
    for (const auto& derive : Util::GetDerivedComponents(part).parts) {
      const auto definition = derive.Peek()->GetCompDef();
      if (definition && !derive.Peek()->Has(CollectorFlag::kSourceMissing))
        definition->ClearEdited();
    }
  }

 private:
  // The cast to the part copier makes the result empty for derived assemblies, so the queries
  // built on this folder apply to derived parts only.
  ZmoRef<QoxDerivedBodyFolderKeyBuilder> BodyFolderOf(const Derive& derive) const {
    const auto copier = ZmoCast<QoxDerivedPartCopier>(GetDerivedCopier(derive));
    if (!copier) return {};
    return ZmoCast<QoxDerivedBodyFolderKeyBuilder>(
        copier.Peek()->FindFolderKey(FolderType::kSolidBodies));
  }

  // The pointer does not own the constraint; callers test it for null, read it at once and do not
  // store it.
  const QoxDerivedTransformConstraint* ConstraintOf(const Node& node) const {
    const auto copier = GetDerivedCopier(FindDerivedCollector(node));
    return copier ? copier.Peek()->GetDerivedTransform().Peek() : nullptr;
  }
};

// The object is constructed during static initialisation, when its constructor hands kId to
// ZmoStaticInterface. Nothing here calls it by name.
static TvQoxSvxDerivedPartUtil g_derived_part_service;
