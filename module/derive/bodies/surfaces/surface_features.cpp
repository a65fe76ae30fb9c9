/*
 * Holds the shared handling of result bodies for surface and composite features. In work-surface
 * mode the features of one derive write into one composite: the first makes it, later ones find it
 * by walking the copier's dependents, and a departing feature detaches from it while others still
 * need it. The target state of a feature tells whether it takes part in this.
 */
#include "module/derive/bodies/surfaces/surface_features.h"

#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/body_feature_types.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"

namespace QoxDerivedBodyUtil {
namespace {

bool WritesComposite(const ZmoRef<QoxFeature>& feature) {
  // The typed read gives null for a one-sheet target, so only a composite counts.
  return feature && feature.Peek()->GetState<QoxMultiBody>(QoxDerivedBodyCopier::kTargetBody);
}

}  // namespace

ZmoRef<QoxBody> NewResultBody(const ZmoRef<QoxFragment>& fragment, Result kind) {
  const ZmoRef<QoxBody> body = kind == Result::kComposite
                                   ? ZmoRef<QoxBody>(Zmo::New<QoxMultiBody>(fragment, fragment))
                                   : Zmo::New<QoxBody>(fragment, fragment, Gyx::BodyType::kSurface);
  // Posted here, so callers need not announce the new body themselves.
  QoxNodeEvent::Post(body, QoxNodeEvent::kEdited);
  return body;
}

ZmoRef<QoxBody> FindSharedComposite(const QoxDerivedCopier& copier) {
  QoxDependencies made;
  copier.GetDependents(made);
  for (const auto& node : made) {
    const auto feature = ZmoCast<QoxFeature>(node);
    // Dependents that are no features contribute an empty list. The first composite found is
    // returned, which relies on a derive having just one.
    for (const auto& body : feature ? feature.Peek()->GetWrittenBodies() : QoxBodies())
      if (ZmoIs<QoxMultiBody>(body)) return body;
  }
  return {};
}

// The last feature that writes it takes it along.
void LeaveSharedComposite(const QoxDerivedObjKeyBuilder& key_builder,
                          const ZmoRef<QoxFeature>& feature) {
  const auto derive = key_builder.GetDerCollector();
  if (!derive || !derive.Peek()->Has(CollectorFlag::kWorkSurface) || !WritesComposite(feature))
    return;
  const auto composite = feature->GetState(QoxDerivedBodyCopier::kTargetBody);
  const QoxFragment& fragment = *feature->GetFragment().Peek();
  // With three writers, the first to leave sees 3 predecessors and clears its target state; the
  // second sees 2 and does the same. The last sees 1 and keeps the state, unless a later feature
  // still uses the composite as its successor.
  if (fragment.GetImmediateKindOfPredecessors<QoxFeature>(composite).size() > 1 ||
      fragment.GetImmediateKindOfSuccessor<QoxFeature>(composite))
    feature->SetNullState(QoxDerivedBodyCopier::kTargetBody);
}

void PlaceShareOfComposite(const QoxDerivedObjKeyBuilder& key_builder, ZmoRef<QoxNode>& parent,
                           QoxBrowserUtil::EInsertionLocationType& location) {
  const auto derive = key_builder.GetDerCollector();
  const bool keeps_one_result = derive && (derive.Peek()->Has(CollectorFlag::kReducedMemory) ||
                                           derive.Peek()->Has(CollectorFlag::kWorkSurface));
  // Returning early leaves the caller's parent and location as they came in.
  if (!keeps_one_result || !WritesComposite(ZmoCast<QoxFeature>(key_builder.GetTrgNode()))) return;
  parent = derive;
  location = QoxBrowserUtil::kFirstChild;
}

bool StandsUnderDerivedAssembly(const ZmoRef<QoxNode>& node) {
  const auto parent = QoxBrowserUtil::GetBrowserParent(node);
  // A derived part is itself a collector, so it has to be ruled out for the answer to mean an
  // assembly.
  return ZmoIs<QoxDerivedCollector>(parent) && !ZmoIs<QoxDerivedPart>(parent);
}

}  // namespace QoxDerivedBodyUtil
