// How older releases stored the derived-assembly copier. Before the definition tree, the copier
// kept per occurrence what it had made; all of that goes to its packet, from which the upgrade
// rebuilds the derive.
#include "module/derive/documents/assembly/copier_revisions.h"

#include <string>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/documents/assembly/upgrade/stored_occurrence.h"
#include "module/derive/documents/upgrade/sketch_centre_migrator.h"
#include "module/storage/derived_assembly_steps.h"
#include "platform/model/bodies/body.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/states/transform.h"
#include "platform/storage/fields.h"
#include "platform/storage/migrator.h"

namespace {

using namespace QoxDACopierRevision;
using Packet = QoxDARearchPacket;

constexpr std::wstring_view kRearchMigrator = L"QoxDARearchMigrator";

// A count of 16 bits, then the entries; an occurrence already present keeps its first entry.
void ReadColors(ZmoFields& f, Packet& packet) {
  uint16_t count = 0;
  f(count);
  for (uint16_t i = 0; i < count && !f.Failed(); ++i) {
    Packet::Occurrence occurrence;
    Packet::Color color;
    f(occurrence);
    f(color.name);
    f(color.is_override);
    packet.OccColors.emplace(occurrence, std::move(color));
  }
}

void ReadMaintainedIds(ZmoFields& f, Packet& packet) {
  uint16_t count = 0;
  f(count);
  for (uint16_t i = 0; i < count && !f.Failed(); ++i) {
    Packet::Occurrence occurrence;
    std::map<uint32_t, uint32_t> ids;
    f(occurrence);
    f(ids);
    packet.OccMaintainedIds.emplace(occurrence, std::move(ids));
  }
}

void EnrolInStep(const ZmoRefBase& copier, ZmoMetaContext& context, uint32_t step) {
  if (auto* steps =
          Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(copier), context.GetMT(), step))
    steps->Add(copier);
}

void EnrolForRearch(const ZmoRefBase& copier) {
  const ZmoSegmentMigrator* migrator = ZmoSegmentMigrator::Get(std::wstring(kRearchMigrator));
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(copier), migrator))
    context->Add(copier);
}

}  // namespace

void QoxDerivedAssemblyCopier::OlderFields(ZmoFields& f) {
  const uint16_t revision = f.Revision();
  invalid_node_refs_ = nullptr;
  if (revision >= kRearchitected) {
    if (revision >= kInvalidNodeRefs) f(invalid_node_refs_, Owned{});
    return;
  }
  Packet& packet = *Packet::get(this, true);
  if (revision < kReferencesInBase) {
    // The framework's copier of those releases had no flag of a derive into several solid bodies:
    // it starts as off, whatever the base part read.
    SetMSB(false);
    ZmoRef<QoxComponentDef> definition;
    ZmoRef<QoxDerivedCollector> collector;
    f(definition);
    f(collector);
    SetCompDef(definition);
    SetDerivedCollector(collector);
  }
  f(packet.OccInfos);
  if (revision == kCachedBodiesByComponent)
    f(packet.CompCachedBodies);
  else
    f(packet.OccCachedBodies);
  if (revision < kObjectRecords) return;
  f(packet.OccObjInfos);
  if (revision >= kColors) ReadColors(f, packet);
  if (revision >= kThirdReference && revision < kReferencesInBase) {
    ZmoRef<QoxTransform> transform;
    f(transform);
    if (transform) SetTransform(transform);
  }
  if (revision >= kMaintainedIds) ReadMaintainedIds(f, packet);
  if (revision == kReducedMemoryBody) f(QoxRMMBodyPacket::get(this, true)->Body);
  if (revision >= kBooleanOp) f(packet.BooleanOp);
  if (revision >= kStoredRef) f(packet.StoredRef);
}

void QoxDerivedAssemblyCopier::FixPtrsMigrate(ZmoMetaContext& context) {
  // References are bound as they are read. What is left is the colour that the occurrence records
  // of this revision kept themselves.
  if (context.Revision() != kObjectRecords) return;
  Packet* packet = Packet::get(this, false);
  if (!packet) return;
  for (const auto& [occurrence, record] : packet->OccInfos) {
    const QoxDerivedOccInfoPacket* color =
        record ? QoxDerivedOccInfoPacket::get(record.Peek(), false) : nullptr;
    if (color && !color->ColorName.empty())
      packet->OccColors.emplace(occurrence,
                                Packet::Color{color->ColorName, color->ColorIsOverride});
  }
}

WyxResult QoxDerivedAssemblyCopier::PostRestoreMigrate(ZmoMetaContext& context) {
  const uint16_t revision = context.Revision();
  if (revision >= kCentresNoted) return {};
  if (revision >= kRearchitected) {
    QoxOlkDerSketchCntPntMigrator::Enrol(this);
    return {};
  }
  if (revision == kStoredRef) {
    EnrolForRearch(this);
    QoxOlkDerSketchCntPntMigrator::Enrol(this);
    return {};
  }
  Packet* packet = Packet::get(this, false);
  if (revision == kCachedBodiesByComponent && packet) {
    for (const auto& [occurrence, record] : packet->OccInfos) {
      if (record && occurrence) {
        record.Get()->source_root = occurrence.Peek()->GetRoot();
        record.Get()->path = occurrence.Peek()->GetPassivePath();
      }
      // An occurrence that leads to no component takes nothing, not even what a null key holds.
      const ZmoRef<QoxComponent> component =
          occurrence ? occurrence.Peek()->GetComponent() : nullptr;
      if (!component) continue;
      const auto body = packet->CompCachedBodies.find(component);
      if (body == packet->CompCachedBodies.end()) continue;
      if (packet->OccCachedBodies.emplace(occurrence, body->second).second)
        occurrence.Get()->AddRef();
    }
  }
  if (revision == kCachedBodiesByOccurrence)
    EnrolInStep(this, context, QoxDAMigrationStep::kCopierTransform);
  if (revision == kReducedMemoryBody) Zmo::DestroyPacket(QoxRMMBodyPacket::get(this, false));

  if (packet) packet->StoredRef = nullptr;
  EnrolForRearch(this);
  QoxOlkDerSketchCntPntMigrator::Enrol(this);
  if (revision < kThirdReference) EnrolInStep(this, context, QoxDAMigrationStep::kCopierRecords);
  return {};
}
