/*
 * Holds outside geometry in one body state and, on each compute, hands a tagged copy of it to a
 * second one. Add makes both bodies and the feature. Replace changes the kept geometry, and the
 * next compute carries it over to the result. GeometryOf reads the kept geometry, not the result.
 */
#include "platform/model/features/imported_body.h"

#include "platform/kernel/body.h"
#include "platform/kernel/measure.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/name_util.h"

namespace QoxImportedBody {
namespace {

// Indices into the states; the template's args and the list that Add passes follow this order.
enum State { kGeometry, kResult };

constexpr uint32_t kName = 0x60010015;

WyxResult Compute(QoxComputeContext* context, QoxStates& states) {
  // The result body already exists, made by Add. A compute only fills it, and leaves its old
  // geometry in place when the copy fails.
  const auto body = states.At<QoxBody>(kResult);
  if (!body) return Wyx::kInputMissing;
  ObxBODY copy;
  const WyxResult copied =
      QoxFeatureUtil::CopyTaggedShape(context, states.At<QoxBody>(kGeometry), body, copy);
  if (!copied.Succeeded()) return copied;
  body->SetModelerBody(copy);
  return {};
}

ZmoRef<QoxTemplate> BuildTemplate(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(
      segment, QoxTemplateInfo{.guid = g_guid,
                               .name = kName,
                               .compute = Compute,
                               .args = {QoxInputArg<QoxBody>(), QoxResultArg<QoxBody>()}});
}

QoxTemplateFactory factory(g_guid, kName, BuildTemplate);

// A sheet encloses no volume, so 0 means a surface; a block of 2 by 3 by 4 gives 24 and is a
// solid.
Gyx::BodyType TypeOf(const ObxBODY& geometry) {
  return obx::get_volume(geometry) > 0 ? Gyx::BodyType::kSolid : Gyx::BodyType::kSurface;
}

void SetType(QoxBody& body, Gyx::BodyType type) {
  body.SetType(type);
  type == Gyx::BodyType::kSurface ? body.SetFlag(kQoxWorkSurfaceFlag)
                                  : body.UnsetFlag(kQoxWorkSurfaceFlag);
}

}  // namespace

ZmoRef<QoxFeature> Add(const ZmoRef<QoxPart>& part, const ObxBODY& geometry) {
  const auto type = TypeOf(geometry);
  const auto kept = Zmo::New<QoxBody>(part, part->GetFragment(), type);
  kept->SetModelerBody(geometry);
  return QoxFeatureUtil::AddFeature(part, g_guid, {kept, part->NewBody(type)});
}

void Replace(const ZmoRef<QoxFeature>& feature, const ObxBODY& geometry) {
  const auto kept = feature->GetState<QoxBody>(kGeometry);
  if (!kept) return;
  kept->SetModelerBody(geometry);
  // A solid that a face deletion left open is still one of the part's solids.
  if (!geometry || FqxNameUtil::IsDeleteFaceOpenSolid(geometry)) return;
  const Gyx::BodyType type = TypeOf(geometry);
  // Both bodies change type together, though the result keeps its old geometry until the next
  // compute.
  for (const auto& body : {kept, feature->GetState<QoxBody>(kResult)})
    if (body) SetType(*body, type);
}

ObxBODY GeometryOf(const ZmoRef<QoxFeature>& feature) {
  const auto kept = feature->GetState<QoxBody>(kGeometry);
  return kept ? kept->GetModelerBody() : ObxBODY();
}

}  // namespace QoxImportedBody
