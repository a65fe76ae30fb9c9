// The occurrence feature of older releases held the copier, the occurrence and the body as its
// states. Today it holds the body alone; the copier waits for the upgrade in a packet.
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "platform/model/bodies/body.h"

WyxResult QoxDerivedOccFeature::PostRestoreMigrate(ZmoMetaContext&) {
  enum OldState : size_t { kCopier, kOccurrence, kBody };
  const QoxStates old = GetStates();
  const auto at = [&](size_t index) { return index < old.size() ? old[index] : nullptr; };
  const auto copier = ZmoCast<QoxDerivedAssemblyCopier>(ZmoRef<>(at(kCopier)));
  const ZmoRef<QoxNode> occurrence = ZmoCast<QoxNode>(ZmoRef<>(at(kOccurrence)));
  const auto body = ZmoCast<QoxBody>(ZmoRef<>(at(kBody)));

  ClearAllStates();
  SetState(QoxDerivedOccBoolean::kBody, body);
  if (QoxDARearchPacket* packet = QoxDARearchPacket::get(copier.Peek(), false);
      packet && occurrence)
    packet->DeadWeight.push_back(occurrence);
  QoxDerivedOccFeaturePacket::get(this, true)->Copier = copier;
  return {};
}
