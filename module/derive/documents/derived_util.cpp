/*
 * Helpers that the derive code calls on single objects, with no state kept between calls. One
 * group copies or clears attributes between a source and its derived copy, another places nodes in
 * the browser, and the rest answer questions about bodies and names. The two body questions on
 * parts build on each other: the wider one first asks the narrower, then looks through the
 * features.
 */
#include "module/derive/documents/derived_util.h"

#include <algorithm>

#include "module/derive/tree/body_feature_types.h"
#include "platform/derive/collector.h"
#include "platform/model/bodies/body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/parameters/parameter_attributes.h"
#include "platform/model/parameters/real.h"
#include "platform/model/units/unit_parser.h"
#include "platform/storage/clone_commander.h"

namespace QoxDerivedUtil {
namespace {

// Brings the derived comment level with the source's: overwritten in place when both have one,
// created when only the source has, deleted when only the derived parameter has. With neither,
// nothing changes.
void SyncComment(const ZmoRef<QoxReal>& source, const ZmoRef<QoxReal>& derived) {
  const auto theirs = source.Peek()->FindAttribute<QoxRealCommentAttribute>();
  const auto ours = derived.Peek()->FindAttribute<QoxRealCommentAttribute>();
  if (theirs && ours) {
    ours->SetString(theirs.Peek()->GetString());
  } else if (theirs) {
    Zmo::New<QoxRealCommentAttribute>(derived, derived, theirs.Peek()->GetString());
  } else if (ours) {
    derived->DeleteAttribute(ours);
  }
}

void SyncExportFormat(const ZmoRef<QoxReal>& source, const ZmoRef<QoxReal>& derived) {
  using Attribute = QoxFormatExportParamAttribute;
  const auto theirs = source.Peek()->FindAttribute<Attribute>();
  auto ours = derived.Peek()->FindAttribute<Attribute>();
  // This test comes before the deletion below as well, so an overriding format survives even when
  // the source has no format at all.
  if (ours && ours.Peek()->GetLinkedStatus() == Attribute::kOverridesSource) return;

  if (theirs) {
    if (!ours) ours = Zmo::New<Attribute>(derived, derived);
    // Set on an existing attribute as well as a new one, so the next sync finds it following and
    // updates it again.
    ours->SetLinkedStatus(Attribute::kFollowsSource);
    ours->SetFormat(theirs.Peek()->GetFormat());
  } else if (ours) {
    derived->DeleteAttribute(ours);
  }
}

}  // namespace

void AddAttributesForCloning(const ZmoRef<QoxObject>& object, ZmoCloneCommander& commander) {
  if (!object) return;
  for (const auto& attribute : object.Peek()->GetAttributeChain()) commander.Add(attribute);
}

void DeleteUnnecessaryAttributes(const ZmoRef<QoxObject>& object) {
  if (!object) return;
  // The loop runs over a copy of the chain, because each deletion changes the chain itself.
  for (const auto& attribute : std::vector(object->GetAttributeChain()))
    object->DeleteAttribute(attribute);
}

void SyncAttributesForParameters(const ZmoRef<QoxReal>& source, const ZmoRef<QoxReal>& derived) {
  if (!source || !derived) return;
  SyncComment(source, derived);
  SyncExportFormat(source, derived);
}

bool AddDerivedComponentChildToBrowser(const ZmoRef<QoxNode>& child,
                                       const ZmoRef<QoxDerivedCollector>& derive,
                                       const ZmoRef<QoxBrowserCollector>& folder,
                                       ChildOrder order) {
  // All the checks come before the first change, so a false return leaves browser and folder as
  // they were. The derive is required for either order, though only kBeforeDerive uses it as the
  // place to insert at.
  if (!child || !derive || !folder || !child->GetFragment() ||
      !ZmoIs<QoxPart>(child->GetFragment()->GetContainer()))
    return false;
  if (order == ChildOrder::kBeforeDerive) {
    QoxBrowserUtil::MakeBrowserVisible(child, derive, QoxBrowserUtil::kBefore);
  } else {
    QoxBrowserUtil::MakeBrowserVisible(child);
  }
  folder->AddChild(child);
  return true;
}

void RemoveCollectorChild(const ZmoRef<QoxBrowserCollector>& collector,
                          const ZmoRef<QoxNode>& child) {
  if (collector) collector->RemoveChild(child);
}

// The test is by exclusion: every body type but kSolid goes on to the search, which asks the
// body's fragment for the nearest feature before it.
ZmoRef<QoxFeature> GetSurfaceFeature(const ZmoRef<QoxBody>& body) {
  if (!body || body.Peek()->GetType() == Gyx::BodyType::kSolid) return {};
  return body.Peek()->GetFragment().Peek()->GetImmediateKindOfPredecessor<QoxFeature>(body);
}

// A null feature gives false, which lets PartHasNoBody use this directly as a predicate. Features
// made from the surface-body initializer's template are ruled out by GUID, in addition to those
// that report themselves as surface features.
bool IsaSolidFeature(const ZmoRef<QoxFeature>& feature) {
  return feature && !feature.Peek()->IsSurfaceFeature() &&
         feature.Peek()->GetTemplateGUID() != QoxSurfaceBodyInitializer::g_guid;
}

bool IsCompAPartInstance(const ZmoRef<QoxComponent>& component) {
  return ZmoIs<QoxPart>(component);
}

// The order matters: a null part fails the first question, so its features are never asked for. A
// part with no solid but one solid feature gives false here, while SourcePartHasNoBody gives true.
bool PartHasNoBody(const ZmoRef<QoxPart>& part) {
  return SourcePartHasNoBody(part) && std::ranges::none_of(part->GetAllFeatures(), IsaSolidFeature);
}

bool SourcePartHasNoBody(const ZmoRef<QoxPart>& part) {
  return part && part.Peek()->GetSolidModelerBodies().empty();
}

// Without a fragment there is no table to check against, and no name passes.
bool IsDimensionNameValid(const ZmoRef<QoxFragment>& fragment, const std::wstring& name) {
  return fragment && !fragment.Peek()->Variables().Find(name) &&
         !QoxUnitParserUtil::IsReservedName(name);
}

}  // namespace QoxDerivedUtil
