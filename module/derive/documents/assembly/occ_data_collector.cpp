/*
 * Implements a browser folder that finds its assembly, occurrence and state through its key
 * builder, and its feature and sketches among its children. The kind of key builder tells the two
 * uses of the folder apart, so questions about an occurrence get an empty answer in a
 * reduced-memory folder. Compute carries the health of the occurrence's feature over to the
 * folder. The casts at the end let the assembly reach occurrences through interfaces alone.
 */
#include "module/derive/documents/assembly/derived_assembly.h"

#include "module/derive/documents/assembly/da_revisions.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"

#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/core/node_event.h"
#include "platform/model/features/feature.h"
#include "platform/model/sketches/planar_sketch.h"

TVQO_DEFINE(QoxDerivedOccDataCollector, "{CD7C1C53-D309-4DD0-9EE8-466A23D9A93B}", .revision = 2,
            .reads_older = {0, 1});

QoxDerivedOccDataCollector::QoxDerivedOccDataCollector(const ZmoRef<QoxFragment>& fragment,
                                                       std::wstring name)
    : QoxBrowserCollector(fragment), name_(std::move(name)) {}

// Every other folder belongs to the key builder of a component.
bool QoxDerivedOccDataCollector::IsReducedMemoryBodyNode() const {
  return ZmoIs<QoxDerivedObjKeyBuilder>(key_builder_);
}

ZmoRef<QoxDerivedAssembly> QoxDerivedOccDataCollector::GetDA() const {
  // A key builder, once set, has the last word, even if its collector is no derived assembly. The
  // browser parent serves folders that have none, such as those read from the oldest revisions.
  if (key_builder_) return ZmoCast<QoxDerivedAssembly>(key_builder_.Peek()->GetDerCollector());
  return ZmoCast<QoxDerivedAssembly>(QoxBrowserUtil::GetBrowserParent(this));
}

QoxOccurrencePtr QoxDerivedOccDataCollector::GetOcc() const {
  const auto occurrence = ZmoCast<QoxDerivedCompKeyBuilder>(key_builder_);
  return occurrence ? occurrence.Peek()->GetSrcOcc() : QoxOccurrencePtr();
}

DerivedState QoxDerivedOccDataCollector::GetState() const {
  const auto occurrence = ZmoCast<QoxDerivedCompKeyBuilder>(key_builder_);
  const auto ent = occurrence ? occurrence.Peek()->GetParent() : nullptr;
  return ent ? ent.Peek()->GetState() : DerivedState::kMixed;
}

ZmoRef<QoxFeature> QoxDerivedOccDataCollector::GetDerivedOccFeature() const {
  for (const auto& feature : GetChildrenOf<QoxFeature>())
    if (TvxOccurrenceFeature::Is(feature) && !feature.Peek()->GetBrowserLabel().starts_with(L'?'))
      return feature;
  return {};
}

QoxNodes QoxDerivedOccDataCollector::GetSketches() const {
  QoxNodes sketches;
  GetSketches(sketches);
  return sketches;
}

void QoxDerivedOccDataCollector::GetSketches(QoxNodes& sketches) const {
  // Appends to what the caller's list already holds, without clearing it.
  for (auto& sketch : GetChildrenOf<QoxPlanarSketch>()) sketches.push_back(std::move(sketch));
}

WyxResult QoxDerivedOccDataCollector::Compute(QoxComputeContext*) {
  // Health is reset first, so a folder that was comatose recovers once its feature is healthy,
  // suppressed or gone.
  SetHealthy();
  if (GetChildren().empty()) QoxBrowserUtil::HideBrowserChild(GetDA(), this);

  const QoxFeature* feature = GetDerivedOccFeature().Peek();
  // A suppressed feature does not count as failed. Even when the folder turns comatose, Compute
  // returns the default result, so the trouble shows in the folder's health and not in the result.
  if (feature && feature->IsUnsuppressed() && !feature->IsHealthy()) {
    SetComatose();
    QoxNodeEvent::Post(this, QoxNodeEvent::kHealthChanged);
  }
  return {};
}

void QoxDerivedOccDataCollector::Fields(ZmoFields& f) {
  f(name_);
  // The name comes first in every revision. In older data no key builder follows it, so
  // key_builder_ stays null, and the object read instead goes into the packet kept for this
  // folder.
  if (f.Revision() >= QoxDARevision::kCollectorWithKeyBuilder) return f(key_builder_);
  // The oldest folders referred to an object that the upgrade of the derive may still need.
  f(QoxDARMMOccColRearchPacket::get(this, true)->StoredObject);
}

const TvxOccurrenceKey* TvxOccurrenceKey::Of(const ZmoRef<QoxDerivedKeyBuilder>& key) {
  // The interface is no base of the key builder class, so the cast goes by the object's actual
  // type; a null key gives null.
  return dynamic_cast<const TvxOccurrenceKey*>(key.Peek());
}

const TvxOccurrenceFeature* TvxOccurrenceFeature::Peek(const ZmoRef<QoxNode>& node) {
  return dynamic_cast<const TvxOccurrenceFeature*>(node.Peek());
}

TvxOccurrenceFeature* TvxOccurrenceFeature::Of(const ZmoRef<QoxNode>& node) {
  // Peek asks first, so that Get, which reaches the node as a change would, is called only on a
  // node that is an occurrence's feature.
  return node && Peek(node) ? dynamic_cast<TvxOccurrenceFeature*>(node.Get()) : nullptr;
}
