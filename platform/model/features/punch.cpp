/*
 * Keeps a wire body as the input of a feature, whose compute sets a tagged copy of it as the
 * resulting wire. Adding the feature builds both states and hangs the hole index on the result;
 * the lookup then finds that result again from the feature.
 */
#include "platform/model/features/punch.h"

#include "platform/kernel/body.h"
#include "platform/model/bodies/body.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/name_util.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxTemplatePunchInfoAttr, "{0B6F3C2E-5A1D-4E8B-9C7A-3F2D1E0A9B84}");
ZMO_DEFINE(QoxAltRepWireAttribute, "{5E2A9D71-C4B3-4F06-8A1E-7D9C2B3F4A65}");

void QoxTemplatePunchInfoAttr::Fields(ZmoFields& f) { f(offered_); }

void QoxAltRepWireAttribute::Fields(ZmoFields& f) {
  f(hole_index_);
  f(feature_tag_);
  f(visible_);
}

namespace QoxPunchFeature {
namespace {

// Positions of the states, which the template's arguments and the list in Add must follow.
enum State { kShape, kWire };

constexpr uint32_t kName = 0x60010017;

// The wire is the kept shape, named for the feature.
WyxResult Compute(QoxComputeContext* context, QoxStates& states) {
  // Only the result is tested here; the shape goes to the copying helper as it is.
  const auto wire = states.At<QoxWire3d>(kWire);
  if (!wire) return Wyx::kInputMissing;
  ObxBODY copy;
  const WyxResult copied =
      QoxFeatureUtil::CopyTaggedShape(context, states.At<QoxBody>(kShape), wire, copy);
  if (!copied.Succeeded()) return copied;
  // Reached only after a successful copy, so a failure leaves the wire with the body that it had.
  wire->SetModelerBody(copy);
  return {};
}

ZmoRef<QoxTemplate> BuildTemplate(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(
      segment, QoxTemplateInfo{.guid = g_guid,
                               .name = kName,
                               .compute = Compute,
                               .args = {QoxInputArg<QoxBody>(), QoxResultArg<QoxWire3d>()}});
}

QoxTemplateFactory factory(g_guid, kName, BuildTemplate);

}  // namespace

ZmoRef<QoxFeature> Add(const ZmoRef<QoxPart>& part, const ObxBODY& wire, int32_t hole_index) {
  const auto shape = Zmo::New<QoxBody>(part, part->GetFragment(), Gyx::BodyType::kSurface);
  shape->SetModelerBody(wire);
  // Starts with a null body, which the compute replaces.
  const auto result = Zmo::New<QoxWire3d>(part, part->GetFragment(), ObxBODY());
  Zmo::New<QoxAltRepWireAttribute>(result, result)->SetHoleIndex(hole_index);
  const auto feature = QoxFeatureUtil::AddFeature(part, g_guid, {shape, result});
  Zmo::New<QoxTemplatePunchInfoAttr>(feature, feature);
  return feature;
}

ZmoRef<QoxWire3d> WireOf(const ZmoRef<QoxFeature>& feature) {
  // The GUID is tested first because the position of the wire means something only in this
  // template; a null feature or one of another kind gives a null reference.
  if (!feature || feature.Peek()->GetTemplateGUID() != g_guid) return {};
  return feature.Peek()->GetState<QoxWire3d>(kWire);
}

}  // namespace QoxPunchFeature
