/*
 * Adds features to a part, finds them, tags what they make, deletes them and migrates their
 * states. Deletion grows a set of doomed nodes until nothing more goes with them, and only then
 * destroys; the helpers at the top decide which neighbouring states join. CollectPurgeable gathers
 * in a similar way but destroys nothing. The migration functions turn single body states into sets
 * of bodies and leave alone those that are sets already.
 */
#include "platform/model/features/feature_util.h"

#include <algorithm>

#include "platform/kernel/body.h"
#include "platform/kernel/partition.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/parameters/scalar.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/name_util.h"
#include "platform/storage/notifier.h"

namespace {

// Null when the node is in no fragment, or in one whose container is not a part.
ZmoRef<QoxPart> PartOf(const ZmoRef<QoxNode>& node) {
  const auto& fragment = node.Peek()->GetFragment();
  return fragment ? ZmoCast<QoxPart>(fragment.Peek()->GetContainer()) : nullptr;
}

// Whether a state means something to the user even when nothing refers to it.
bool StandsAlone(const ZmoRef<QoxNode>& state) {
  const auto part = PartOf(state);
  const auto scalar = ZmoCast<QoxScalar>(state);
  return (part && part.Peek()->GetStoredSolidBody() == state) || state.Peek()->IsBrowserVisible() ||
         (scalar && scalar.Peek()->IsUserParameter());
}

// A result goes when all that make it go; any other state when all that use it do.
bool GoesWith(const ZmoRef<QoxNode>& node, const QoxNodeSet& doomed) {
  if (!ZmoIs<QoxState>(node) || doomed.Contains(node) || StandsAlone(node)) return false;
  const QoxFragment& fragment = *node.Peek()->GetFragment().Peek();
  const auto is_doomed = [&](const auto& other) { return doomed.Contains(other); };
  const auto makers = fragment.GetImmediateKindOfPredecessors<QoxFeature>(node);
  // Makers alone decide for a result: with makers F1 and F2 it stays until both are doomed, and
  // then goes even if a live feature still uses it.
  if (!makers.empty()) return std::ranges::all_of(makers, is_doomed);
  // What collects states for a set goes with it.
  const auto is_doomed_or_feeds = [&](const ZmoRef<QoxConstraint>& other) {
    const auto collector = ZmoCast<QoxStateCollector>(other);
    return is_doomed(other) || (collector && collector.Peek()->StateSet() == node);
  };
  // all_of holds for an empty range, so a state without users passes. DeleteNodes asks only about
  // neighbours of doomed nodes, so unrelated loose states stay.
  return std::ranges::all_of(fragment.GetImmediateKindOfPredecessors<QoxConstraint>(node),
                             is_doomed_or_feeds) &&
         std::ranges::all_of(fragment.GetImmediateDependents(node), is_doomed);
}

}  // namespace

namespace QoxFeatureUtil {

WyxResult CopyTaggedShape(QoxComputeContext* context, const ZmoRef<QoxBody>& shape,
                          const ZmoRef<QoxNode>& owner, ObxBODY& copy) {
  if (!shape || shape->IsNull() || !owner) return Wyx::kInputMissing;
  const WyxResult copied =
      obx::copy_body(shape->GetModelerBody(), copy, obx::PartitionOfZmoSegmented(owner));
  if (!copied.Succeeded()) return copied;
  // Only the copy is tagged; the kept shape stays as it was. The context must carry the feature
  // tag attribute.
  FqxNameUtil::SetFeatureTag(
      context->GetAttribute<QoxComputeContextFeatureTagAttribute>()->GetFeatureIdentifier(), copy);
  return {};
}

ZmoRef<QoxFeature> AddFeature(const ZmoRef<QoxPart>& part, const WyxGUID& type,
                              const QoxStates& states) {
  const auto of = ZmoTemplateMgr::GetTemplate(type);
  if (!part || !of) return {};
  const auto feature = Zmo::New<QoxFeature>(part, part->GetFragment(), of);
  // The given states go in before FillDefaults, which makes only what is absent: a null in
  // `states` asks for the default at that index.
  for (size_t index = 0; index < states.size(); ++index) feature->SetState(index, states[index]);
  feature->FillDefaults();
  part->Insert(feature);
  return feature;
}

FqxTagOptions TagOptionsOf(const ZmoRef<QoxFeature>& feature, uint32_t key, uint32_t otherwise,
                           ObxTaggingScope scope) {
  FqxTagOptions options{
      .tagging_version = QoxTaggingSchemeVersionAttribute::VersionOf(feature, key, otherwise),
      .scope = scope,
      .name_table = feature->GetContainerNameTable()};
  // The attribute may exist without the key: the tagging version is then `otherwise`, yet the
  // stored naming version still counts.
  if (const auto versions = feature->FindAttribute<QoxTaggingSchemeVersionAttribute>())
    options.naming_version = versions->GetNamingVersionNumber();
  return options;
}

ZmoRef<QoxFeature> GetFeature(const ZmoRef<QoxFragment>& fragment, const FqxFeatureTag& tag) {
  if (!fragment || tag.empty()) return {};
  return ZmoCast<QoxFeature>(fragment.Peek()->GetNode(tag.front().first));
}

QoxNodeSet CollectPurgeable(const ZmoRef<QoxFragment>& fragment, const QoxNodeSet& purged) {
  QoxNodeSet going;
  going.AddAll(purged);
  if (!fragment) return going;
  // A node that refuses in one pass may agree once others have joined, so passes repeat until one
  // adds nothing. If B needs A gone but is listed before it, the first pass adds A and the second
  // adds B.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& node : fragment.Peek()->GetNodes()) {
      if (!node || going.Contains(node)) continue;
      QoxNodeSet also;
      if (!node.Peek()->IsPurgeable(going, also)) continue;
      going.Add(node);
      going.AddAll(also);
      grew = true;
    }
  }
  return going;
}

void DeleteNodes(const QoxNodeSet& nodes) {
  QoxNodeSet doomed;
  doomed.AddAll(nodes);
  // The set grows as it is walked. States are looked at once for each wave of it, since a body that
  // many features share would else be looked at for each of them.
  for (size_t next = 0; next < doomed.size();) {
    QoxDependencies neighbours;
    for (; next < doomed.size(); ++next) {
      // Held by value, since PreDeleteNotify may add to the set while this node is in use.
      const ZmoRef<QoxNode> node = doomed[next];
      if (node) node->PreDeleteNotify(doomed);
      if (!node || !node.Peek()->GetFragment()) continue;
      node.Peek()->GetDependencies(neighbours);
      // The results of a feature may go with it, but what uses a doomed state is not drawn in
      // here.
      if (ZmoIs<QoxFeature>(node)) node.Peek()->GetDependents(neighbours);
    }
    // Asked once the whole wave is in the set, so that an unmade state used by F1 and F2, both
    // doomed, is judged with both counted. One that is refused is asked about again when a later
    // doomed node names it.
    for (const auto& neighbour : neighbours)
      if (neighbour && neighbour.Peek()->GetFragment() && GoesWith(neighbour, doomed))
        doomed.Add(neighbour);
  }
  // Nothing is destroyed before the set is complete, since GoesWith reads the links between live
  // nodes.
  for (const auto& node : doomed) {
    if (!node) continue;
    // GoesWith already keeps this body from joining as a neighbour; this check covers a caller or
    // a PreDeleteNotify that names it.
    if (const auto part = PartOf(node); part && part.Peek()->GetStoredSolidBody() == node) continue;
    Zmo::NotifyOfDelete(node);
    Zmo::Destroy(node);
  }
}

}  // namespace QoxFeatureUtil

bool QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(const ZmoRef<QoxInstance>& feature,
                                                           size_t index,
                                                           std::optional<size_t> moved_to) {
  if (feature->GetState<QoxStateSet>(moved_to.value_or(index))) return false;
  ZmoRef<QoxBody> body = feature->GetState<QoxBody>(index);
  if (const auto part = PartOf(feature); part && !body) body = part->GetStoredSolidBody();
  // The body has to be read before this clears its state. With index 0 and moved_to 3, state 0
  // ends null and state 3 holds the set.
  feature->SetNullState(index);
  const ZmoRef<QoxFragment> fragment = feature->GetFragment();
  if (moved_to)
    feature->SetState(*moved_to, Zmo::New<QoxBodyStateSet>(feature, fragment, QoxBodies{body}));
  else
    feature->SetState(index, Zmo::New<QoxMatchedBody>(feature, fragment, QoxBodies{body}));
  return true;
}

bool QoxFeatureMigrateUtil::ChangeMotivaStateForMultiBody(const ZmoRef<QoxInstance>& instance) {
  const auto& of = instance->GetTemplate();
  if (!of) return false;
  bool changed = false;
  const std::vector<QoxTemplateArg>& args = of->GetArgs();
  // An absent state is passed over, so the fallback to the part's stored solid body does not come
  // into play from here.
  for (size_t index = 0; index < args.size(); ++index)
    if (QoxMatchedBody::StaticMeta()->IsMetaBaseOf(args[index].type) &&
        instance->GetState<QoxBody>(index))
      changed |= ChangeFeatureStateForMultiBody(instance, index);
  return changed;
}

void QoxFeatureMigrateUtil::MigrationMarkEdited(const ZmoRef<QoxInstance>& instance,
                                                uint32_t /*action*/) {
  instance->MarkEdited();
}
