/*
 * Passes a change in a source document on to the derived parts and assemblies bound to the changed
 * definition. OnBaseComponentChange picks those derives, React settles the state flag and the
 * out-of-date mark of one derive, and for a name field Rename follows with its labels.
 * AsksForUpdate decides by field and by kind of derive whether Update runs. The order inside React
 * matters, since Update may set again the flag that React has just cleared.
 */
#include "module/derive/documents/source_change.h"

#include <algorithm>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/derived_part_util.h"
#include "module/derive/tree/folder/solid_body_folder.h"
#include "module/resources/message_ids.h"
#include "platform/base/resources.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/instance.h"
#include "platform/model/documents/notification.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/services/document_services.h"

namespace QoxDerivedPartUtil {
namespace {

// The null GUID sets news of the link itself apart from other referenced-state changes. React
// leaves the missing mark alone for it, and AsksForUpdate lets it through without asking
// FollowsContent.
bool ConcernsTheLink(const NlxNotificationField& field) {
  return field.FieldID() == ENlxFieldID::kReferencedState && field.Guid().IsNull();
}

// A derived assembly that takes no occurrence has no interest in their geometry.
bool FollowsContent(const QoxDerivedCollector& derive) {
  // A derived part, for which the cast gives null, follows once it has a copier. An assembly is
  // turned down when three things hold together: no occurrence derived, source-driven, and no
  // migration pending.
  const auto* assembly = dynamic_cast<const QoxDerivedAssembly*>(&derive);
  if (!assembly) return !derive.GetDerivedCopier().IsNull();
  return assembly->HasOccDerived() || !derive.Has(CollectorFlag::kSourceDriven) ||
         derive.NeedMigrateToFuture();
}

bool AsksForUpdate(const NlxNotificationField& field, const QoxDerivedCollector& derive) {
  switch (field.FieldID()) {
    case ENlxFieldID::kSharedObjects:
      return true;
    case ENlxFieldID::kReferencedState:
      return ConcernsTheLink(field) || FollowsContent(derive);
    case ENlxFieldID::kContent:
      return field.CumulativeBool() && FollowsContent(derive);
    case ENlxFieldID::kDesignViewShown:
    case ENlxFieldID::kDesignViewColors:
      return derive.Has(CollectorFlag::kAssocDV);
    default:
      return false;
  }
}

// The source has lost an object that the derive is bound to.
bool RefersToLostState(const QoxDerivedCollector& derive) {
  // An id equal to kWholeComponent stands for the component as a whole, so no node is looked up
  // for it. Without a source component the answer is false.
  const auto link = derive.GetCompDef().Peek()->GetNlxInstance();
  const auto source = link.Peek()->RefdComponent();
  return source && std::ranges::any_of(link.Peek()->GetBoundNodes(), [&](uint32_t id) {
           return id != NlxInstance::kWholeComponent &&
                  !source.Peek()->GetFragment().Peek()->GetNode(id);
         });
}

// The first test that applies decides, so a disallowed source hides a missing one. Both early
// returns leave the out-of-date mark as it was; it is set here for a usable source alone.
void Update(QoxDerivedCollector& derive) {
  if (derive.IsSourceInstanceDisallowed())
    return derive.SetDerivedFlag(QoxDerivedCollector::kSourceDisallowed);
  if (derive.IsSomethingMissing())
    return derive.SetDerivedFlag(QoxDerivedCollector::kSourceMissing);
  derive.SetDerivedFlag(QoxDerivedCollector::kSourceUsable);
  derive.SetOutOfDate();
}

// Answers the former label, or nothing when the name is the same.
std::optional<std::wstring> Relabel(QoxDerivedCollector& derive, std::wstring name,
                                    std::wstring_view extension) {
  // With an extension E the name "Bolt" becomes "BoltE" before the comparison, so a derive already
  // labelled "BoltE" counts as unchanged.
  if (name.find(extension) == name.npos) name += extension;
  if (name == derive.GetLabel()) return std::nullopt;
  const std::wstring former = derive.GetLabel();
  derive.SetLabel(name);
  derive.SetBrowserLabel(name);
  return former;
}

void Rename(QoxDerivedPart& part, const std::wstring& name) {
  const auto former = Relabel(part, name, NlxDocument::kPartExtension);
  const auto copier = part.GetDerivedPartCopier();
  if (!former || !copier) return;

  const auto* bodies = TvxSolidBodyFolder::Of(copier->FindFolderKey(FolderType::kSolidBodies));
  const ZmoRef<QoxFeature> reduced = bodies ? bodies->GetRMMFeature() : nullptr;
  if (reduced)
    reduced->SetBrowserLabel(part.GetLabel() +
                             Wyx::LoadWyxMessage(TvxMessage::kReducedMemoryLabelSuffix));
  // An empty former label would be found at position 0 of any feature's label, and the new name
  // would be put in front of it.
  if (former->empty()) return;

  // The reduced-memory feature is left out because its label was just built from the new one.
  // Going from "Pin" to "Big Pin", a second replacement would make it "Big Big Pin".
  for (const auto& feature : part.GetFragment()->GetImmediateKindOfSuccessors<QoxFeature>(copier)) {
    std::wstring label = feature.Peek()->GetBrowserLabel();
    const size_t at = label.find(*former);
    if (feature != reduced && at != label.npos)
      feature->SetBrowserLabel(label.replace(at, former->size(), part.GetLabel()));
  }
}

void Rename(QoxDerivedAssembly& assembly, const std::wstring& name) {
  if (!Relabel(assembly, name, NlxDocument::kAssemblyExtension)) return;
  const auto folder = assembly.GetReducedMemoryBodyNode();
  if (!folder) return;
  folder->SetName(assembly.GetLabel() + Wyx::LoadWyxMessage(TvxMessage::kReducedMemoryLabelSuffix));
  folder->MakeDefaultBrowserLabel();
  if (const auto feature = folder->GetDerivedOccFeature()) {
    TvxOccurrenceFeature::Of(feature)->SetName(folder->GetName());
    feature->MakeDefaultBrowserLabel();
  }
}

void React(QoxDerivedCollector& derive, const NlxNotificationField& field) {
  // This comes first because Update may find the source missing after all and set the mark again.
  // The other bits of the flag are kept.
  if (!ConcernsTheLink(field))
    derive.SetDerivedFlag(derive.GetDerivedFlag() & ~QoxDerivedCollector::kSourceMissing);
  if (field.FieldID() == ENlxFieldID::kReferencedState && RefersToLostState(derive))
    derive.SetOutOfDate();
  if (AsksForUpdate(field, derive)) Update(derive);
}

}  // namespace

void OnBaseComponentChange(const ZmoRef<QoxComponentDef>& definition,
                           const NlxNotificationField& field) {
  const SvxPart* holder = SvxPart::Of(definition);
  const DerivedComponents derives = GetDerivedComponents(holder ? holder->GetPart() : nullptr);
  const bool is_rename = field.FieldID() == ENlxFieldID::kName;

  for (const auto& part : derives.parts) {
    if (part.Peek()->GetCompDef() != definition) continue;
    React(*part, field);
    if (is_rename) Rename(*part, field.String());
  }
  for (const auto& assembly : derives.assemblies) {
    if (assembly.Peek()->GetCompDef() != definition) continue;
    // AsksForUpdate has no case for a structure change, so this mark, and the missing flag lifted
    // in React, are all that it leaves on the assembly.
    if (field.FieldID() == ENlxFieldID::kAssemblyStructure) assembly->SetAssyRestructure(true);
    React(*assembly, field);
    if (is_rename) Rename(*assembly, field.String());
  }
}

}  // namespace QoxDerivedPartUtil
