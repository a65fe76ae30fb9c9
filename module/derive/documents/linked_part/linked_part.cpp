/*
 * Registers the linked-part feature's template under its GUID and describes the feature to the
 * host. The template has a link as input and a body as result, its computer succeeds without
 * touching either, and the feature interface reports that body as the target.
 */
#include "module/derive/documents/linked_part/linked_part.h"

#include "module/derive/documents/linked_part/part_link.h"
#include "module/resources/message_ids.h"
#include "platform/model/bodies/body.h"
#include "platform/model/features/feature.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxFeatExtLib;
using namespace QoxLinkedPart;

constexpr FeatureTraits kTraits{.type_number = 528,
                                .object_type = 0x7F00000D,
                                .name = TvxMessage::kLinkedPartName,
                                .non_intersect_operation = false};

// The template's own link, which no document shares.
ZmoRef<QoxState> NewPlainLink(const ZmoRef<QoxFragment>& fragment) {
  return Zmo::New<QoxOleLink>(fragment, fragment);
}

QoxTemplateFactory g_factory(g_guid, TvxMessage::kLinkedPartName, QoxLinkedPartTemplateBuilder);

}  // namespace

ZmoRef<QoxTemplate> QoxLinkedPartTemplateBuilder(ZmoSegment* segment) {
  // The arguments follow the order of the State enum: the link is 0 (kLink) and the body 1
  // (kBody). GetTargetBodies reads by those indexes, so the two must change together.
  return Zmo::New<QoxPrimitiveTemplate>(
      segment,
      QoxTemplateInfo{.guid = g_guid,
                      .name = TvxMessage::kLinkedPartName,
                      .compute = QoxLinkedPartComputer,
                      .args = {QoxInputArg<QoxOleLink>(0, NewPlainLink), QoxResultArg<QoxBody>()}});
}

// The linked document's server kept the body up to date; nothing here can.
WyxResult QoxLinkedPartComputer(QoxComputeContext*, QoxStates&) { return {}; }

QoxFeatureInterfaceLinkedPart::QoxFeatureInterfaceLinkedPart() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceLinkedPart::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  // A feature without a body adds nothing, and bodies already in the list stay.
  if (const auto body = feature->GetState<QoxBody>(kBody)) bodies.push_back(body);
}
