/*
 * Keeps the succession of derived bodies as attributes on the bodies themselves, so that it can be
 * read without asking the source. AttachIfNecessary writes an entry and Select finds bodies by
 * one; AttachBodySuccessorAttributes builds the whole record from what the body manager knows.
 */
#include "module/derive/bodies/body_successors.h"

#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/derived_part_util.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/services/body_manager_util.h"

TVQO_DEFINE(QoxBodySuccessorAttribute, "{B59F6734-305D-4935-9B8C-D9D1C466397F}");

QoxBodySuccessorAttribute::QoxBodySuccessorAttribute(const ZmoRef<QoxBody>& body)
    : QoxAttribute(body) {}

// The fields are passed without names, so only their order tells them apart.
void QoxBodySuccessorAttribute::Fields(ZmoFields& f) {
  f(first_.feature_id);
  f(first_.consumed);
  f(second_.feature_id);
  f(second_.consumed);
}

void QoxBodySuccessorAttribute::Set(Which which, Entry entry) {
  (which == kFirst ? first_ : second_) = entry;
  // An heir of feature 12 thus holds {0, true} and {12, false}, and its unused first entry cannot
  // pass for an unconsumed target.
  if (which == kSecond) first_.consumed = true;
}

void QoxBodySuccessorAttribute::AttachIfNecessary(const ZmoRef<QoxBody>& body, Which which,
                                                  Entry entry) {
  if (!body) return;
  for (const auto& attribute : body.Peek()->GetAttributeChain()) {
    const auto record = ZmoCast<QoxBodySuccessorAttribute>(attribute);
    // Compares the feature id alone, so a changed flag updates the attribute: {12, false} becomes
    // {12, true}.
    if (record && record.Peek()->Get(which).feature_id == entry.feature_id)
      return record->Set(which, entry);
  }
  Zmo::New<QoxBodySuccessorAttribute>(body, body)->Set(which, entry);
}

void QoxBodySuccessorAttribute::Select(const QoxBodies& bodies, Which which, Entry entry,
                                       QoxBodies& selected) {
  // `selected` must be a different list from `bodies`, as appending would disturb this loop.
  for (const auto& body : bodies) {
    for (const auto& attribute : body.Peek()->GetAttributeChain()) {
      const auto record = ZmoCast<QoxBodySuccessorAttribute>(attribute);
      if (record && record.Peek()->Get(which) == entry) selected.push_back(body);
    }
  }
}

void QoxDerivedPartUtil::AttachBodySuccessorAttributes(const ZmoRef<QoxDerivedPartCopier>& copier) {
  using Record = QoxBodySuccessorAttribute;
  const SvxBodyManagerUtil* manager = SvxBodyManagerUtil::Get();
  if (!copier || !manager) return;
  const auto part = ZmoCast<QoxPart>(copier->GetFragment()->GetContainer());
  for (const auto& feature : GetDerivedSolidFeatures(copier->GetDerivedPart())) {
    const auto derived = ZmoCast<QoxFeature>(feature);
    const auto body =
        derived ? derived.Peek()->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody) : nullptr;
    if (!body) continue;
    // Asks about the target body in the copier's own part, where RecordSuccession asks about the
    // source body.
    const QoxBodies successors = manager->GetSuccessorBodies(part, body->GetNodeId());
    Record::AttachIfNecessary(body, Record::kFirst, {feature->GetNodeId(), !successors.empty()});
    // A successor gets one attribute for each feature that went into it: after features 12 and 15
    // it carries two.
    for (const auto& successor : successors)
      Record::AttachIfNecessary(successor, Record::kSecond, {feature->GetNodeId()});
  }
}
