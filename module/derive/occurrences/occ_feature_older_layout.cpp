// The occurrence feature of older releases held the copier, the occurrence and the body as its
// states. Today it holds the body alone; the copier waits for the upgrade in a packet.
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/fragment.h"

namespace {

// The old copier of the fragment whose occurrence records name the feature. A stored list of states
// holds states only, so this is how a feature whose first state could not be its copier finds it.
ZmoRef<QoxDerivedAssemblyCopier> CopierNaming(const QoxDerivedOccFeature& feature) {
  const QoxFragment* fragment = feature.GetFragment().Peek();
  if (!fragment) return nullptr;
  for (const auto& copier : fragment->GetNodesOf<QoxDerivedAssemblyCopier>()) {
    const QoxDARearchPacket* packet = QoxDARearchPacket::get(copier.Peek(), false);
    if (!packet) continue;
    for (const auto& [occurrence, record] : packet->OccInfos)
      if (record && record.Peek()->occ_feature.Peek() == &feature) return copier;
  }
  return nullptr;
}

}  // namespace

WyxResult QoxDerivedOccFeature::PostRestoreMigrate(ZmoMetaContext&) {
  enum OldState : size_t { kCopier, kOccurrence, kBody };
  const QoxStates old = GetStates();
  const auto at = [&](size_t index) { return index < old.size() ? old[index] : nullptr; };
  auto copier = ZmoCast<QoxDerivedAssemblyCopier>(ZmoRef<>(at(kCopier)));
  if (!copier) copier = CopierNaming(*this);
  const ZmoRef<QoxNode> occurrence = ZmoCast<QoxNode>(ZmoRef<>(at(kOccurrence)));
  const auto body = ZmoCast<QoxBody>(ZmoRef<>(at(kBody)));

  ClearAllStates();
  SetState(QoxDerivedOccBoolean::kBody, body);
  if (QoxDARearchPacket* packet = copier ? QoxDARearchPacket::get(copier.Peek(), false) : nullptr;
      packet && occurrence)
    packet->DeadWeight.push_back(occurrence);
  QoxDerivedOccFeaturePacket::get(this, true)->Copier = copier;
  return {};
}
