/*
 * Keeps a map from source node ids to derived parameters and brings the derived side up to date in
 * Compute. The constructor and SyncParametersMap only enter ids with a null parameter. Compute
 * then drops ids whose source is gone, exports and binds the sources if that is still to be done,
 * creates or edits the derived parameters, and finally marks those whose source is not shared.
 * Entries leave the map through RemoveEntry, which unbinds the source and deals with the derived
 * parameter in one go.
 */
#include "module/derive/parameters/parameter_copier.h"

#include <algorithm>
#include <ranges>
#include <set>

#include "module/derive/documents/derive_health.h"
#include "module/derive/documents/derived_part_util.h"
#include "module/derive/documents/derived_util.h"
#include "module/derive/documents/part/parameter_copier_packet.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/message.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/derived_source_missing.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/notification.h"
#include "platform/model/parameters/parameter_util.h"
#include "platform/services/export.h"
#include "platform/storage/migrator.h"

// Damage that the base finds is left to the copier's own checks when it next computes.
TVQO_DEFINE(QoxDerivedParameterCopier, "{4D223225-5809-4B5C-9165-06083F03C5CA}", .revision = 2,
            .reads_older = {0, 1}, .ignores_base_failure = true);

namespace {

// The object flag of a copier whose sources have been exported and bound.
constexpr uint32_t kSourcesBound = 0x100000;

constexpr const char* kSource = "Derived/DerivedPart";

}  // namespace

QoxDerivedParameterCopier::QoxDerivedParameterCopier(const ZmoRef<QoxFragment>& fragment,
                                                     const ZmoRef<QoxComponentDef>& definition,
                                                     const QoxScalars& sources)
    : QoxDerivedCopier(fragment, definition) {
  // Null sources are skipped and repeated ones fall together: the ids 7, 7 and a null give the
  // single entry 7 with no derived parameter yet.
  for (const auto& source : sources)
    if (source) parameters_.try_emplace(source.Peek()->GetNodeId());
}

// With entries 3 and 5 and the sources 5 and 8, entry 3 is removed, 5 keeps its derived parameter,
// and 8 is added as null. Only an added id clears the bound flag, since the entries that remain
// after a removal are still bound.
void QoxDerivedParameterCopier::SyncParametersMap(const QoxScalars& sources) {
  std::set<uint32_t> wanted;
  for (const auto& source : sources)
    if (source) wanted.insert(source.Peek()->GetNodeId());

  // RemoveEntry returns the following entry, so the loop must not advance again after a removal.
  for (auto entry = parameters_.begin(); entry != parameters_.end();)
    entry = wanted.contains(entry->first) ? std::next(entry) : RemoveEntry(entry);
  for (const uint32_t id : wanted)
    if (parameters_.try_emplace(id).second) UnsetFlag(kSourcesBound);
  GetFragment()->DependencyChange(this);
  MarkEdited();
}

// The source is looked up by id each time instead of being held. Null therefore covers a source
// document that is not available, a deleted node and a node that is no QoxReal.
ZmoRef<QoxReal> QoxDerivedParameterCopier::SourceOf(uint32_t id) const {
  const auto source = GetSrcRootComp();
  return source ? ZmoCast<QoxReal>(source.Peek()->GetFragment().Peek()->GetNode(id)) : nullptr;
}

// Entries without a parameter on the asked side are left out, so the source and target lists can
// differ in length and must not be paired by position.
QoxReals QoxDerivedParameterCopier::GetParameters(DerivedSide side) const {
  QoxReals found;
  for (const auto& [id, derived] : parameters_)
    if (auto parameter = side == DerivedSide::kSource ? SourceOf(id) : derived)
      found.push_back(std::move(parameter));
  return found;
}

std::vector<uint32_t> QoxDerivedParameterCopier::GetSourceParametersNodeIds() const {
  const auto ids = std::views::keys(parameters_);
  return {ids.begin(), ids.end()};
}

ZmoRef<QoxReal> QoxDerivedParameterCopier::GetDerivedNode(const ZmoRef<QoxReal>& source) const {
  const auto entry = source ? parameters_.find(source.Peek()->GetNodeId()) : parameters_.end();
  return entry != parameters_.end() ? entry->second : nullptr;
}

// The map is keyed by source, so this direction takes a linear search. The null test keeps a null
// argument from matching an entry whose parameter is not made yet.
ZmoRef<QoxReal> QoxDerivedParameterCopier::GetSourceNode(const ZmoRef<QoxReal>& derived) const {
  for (const auto& [id, parameter] : parameters_)
    if (parameter && parameter == derived) return SourceOf(id);
  return {};
}

void QoxDerivedParameterCopier::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(GetCompDef());
}

void QoxDerivedParameterCopier::GetDependents(QoxDependencies& dependents) const {
  for (const auto& derived : GetParameters(DerivedSide::kTarget)) dependents.Add(derived);
}

WyxResult QoxDerivedParameterCopier::Compute(QoxComputeContext* context) {
  // This has to come before the loop below: without the source component SourceOf gives null for
  // each id, and all entries would be removed with their derived parameters.
  if (!GetSrcRootComp()) return {};

  // Afterwards each remaining id has a source, which CopyParameters and ReportUnshared use without
  // testing.
  for (auto entry = parameters_.begin(); entry != parameters_.end();)
    entry = SourceOf(entry->first) ? std::next(entry) : RemoveEntry(entry);
  SvxExport* const exporter = QoxDerivedPartUtil::GetSvxExport();
  // Once the flag is set, a source that stops being shared is not exported again; ReportUnshared
  // marks its derived parameter instead.
  if (exporter && !IsFlagOn(kSourcesBound)) ExportSources(*exporter);
  CopyParameters();
  // Comes after the copying because it marks derived parameters that may only just have been
  // created.
  if (exporter && QoxDiagnosis::OkToCreate(context)) ReportUnshared(*exporter);

  SetFlag(kSourcesBound);
  GetFragment()->DependencyChange(this);
  return {};
}

void QoxDerivedParameterCopier::ExportSources(SvxExport& exporter) const {
  const QoxReals sources = GetParameters(DerivedSide::kSource);
  // Exporting changes the source document, so the change is announced before the first export. No
  // notice goes out when all sources are shared already, or when there are none.
  if (!std::ranges::all_of(sources, [&](const auto& source) { return exporter.IsShared(source); }))
    ZmoNotifier::NotifyOf(QoxUnpredictedModelChangeEvent(GetSrcRootComp()), kZmoNotifyBefore);
  for (const auto& source : sources) {
    exporter.Export(source);
    exporter.Bind(source, GetSourceInstance());
  }
}

void QoxDerivedParameterCopier::CopyParameters() {
  // The reference matters: a newly created parameter is stored straight into the map.
  for (auto& [id, derived] : parameters_) {
    const ZmoRef<QoxReal> source = SourceOf(id);
    if (derived) {
      QoxParamUtil::EditDerivedParameter(source, derived);
      QoxParamUtil::SyncDerivedName(source, derived);
    } else {
      derived = QoxParamUtil::CreateDerivedParameter(GetFragment(), source);
    }
    QoxDerivedUtil::SyncAttributesForParameters(source, derived);
  }
}

void QoxDerivedParameterCopier::ReportUnshared(SvxExport& exporter) {
  bool any_missing = false;
  for (const auto& [id, derived] : parameters_) {
    const ZmoRef<QoxReal> source = SourceOf(id);
    if (exporter.IsShared(source)) {
      // A patient's source was unbound when it was admitted and needs binding again. The test must
      // stand before the discharge, after which the two cases look alike.
      if (WyxHospital::IsPatient(derived)) exporter.Bind(source, GetSourceInstance());
      WyxHospital::DischargePatient(derived);
      derived->SetHealthy();
      continue;
    }
    using Missing = QoxDiagDerivedSourceMissingFailure;
    WyxHospital::AdmitPatient(derived, Missing::Construct(derived, Missing::kNotExported));
    derived->SetSick();
    exporter.Unbind(source, GetSourceInstance());
    any_missing = true;
  }
  // One unshared source is enough to make the copier sick: of three parameters with one unshared,
  // two become healthy, one is admitted, and the copier reports the message while Compute still
  // returns its empty result.
  if (!any_missing) return SetHealthy();

  SetSick();
  WyxResultMessageParent().AdoptMessages(WyxResult(TvxMessage::kSourceNoLongerShares, kSource));
}

// Takes a valid entry and returns the one after it. The source is looked up first, because its id
// goes with the entry.
QoxDerivedParameterCopier::ParameterMap::iterator QoxDerivedParameterCopier::RemoveEntry(
    ParameterMap::iterator entry) {
  const ZmoRef<QoxReal> source = SourceOf(entry->first);
  if (SvxExport* exporter = QoxDerivedPartUtil::GetSvxExport(); exporter && source)
    exporter->Unbind(source, GetSourceInstance());

  const ZmoRef<QoxReal> derived = entry->second;
  // The entry goes before the parameter is deleted, so the map no longer refers to it when the
  // notice is sent; the local reference still does.
  entry = parameters_.erase(entry);
  if (!derived) return entry;

  WyxHospital::DischargePatient(derived);
  // A single immediate dependent is enough to count as in use.
  if (GetFragment()->GetImmediateDependents(derived).empty()) {
    Zmo::NotifyOfDelete(derived);
    Zmo::Destroy(derived);
  } else {
    QoxParamUtil::ReleaseDerivedParameter(derived);
    derived->SetHealthy();
  }
  return entry;
}

// Revisions 0 and 1 stored the component definition themselves; revision 0 keyed the map by source
// parameter, which a migrator keys by node id once every parameter is loaded.
void QoxDerivedParameterCopier::Fields(ZmoFields& f) {
  // Revision 0 reads a definition and then the packet, revision 1 a definition and then the id
  // map, and revision 2 the id map alone.
  constexpr uint16_t kRevisionWithDefinitionInBase = 2;
  constexpr uint16_t kRevisionWithIdMap = 1;
  if (f.Revision() < kRevisionWithDefinitionInBase) {
    ZmoRef<QoxComponentDef> definition;
    f(definition);
    SetCompDef(definition);
  }
  if (f.Revision() >= kRevisionWithIdMap)
    f(parameters_);
  else
    f(Zmo::Packet<QoxDerivedParameterCopierPacket>(this).parameters);
}

// For revision 0 this only registers the copier with the migration; parameters_ is not filled
// here.
WyxResult QoxDerivedParameterCopier::PostRestoreMigrate(ZmoMetaContext& context) {
  constexpr uint32_t kParameterMapStep = 0;
  if (context.Revision() == 0 && QoxDerivedParameterCopierPacket::Find(this))
    if (auto* migration = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(this), context.GetMT(),
                                                             kParameterMapStep))
      migration->Add(this);
  return {};
}
