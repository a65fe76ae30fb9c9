// The feature that makes a work surface of the copy of a solid source body.
#include "module/derive/bodies/features/body_feature_run.h"
#include "module/derive/bodies/features/feature_interfaces.h"
#include "module/derive/documents/derived_part.h"
#include "module/resources/message_ids.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/name_util.h"

namespace {

using namespace QoxFeatExtLib;

// The constructor at the end hands these to the base class. The name is the same message that the
// template and its factory use, so a change of name touches all three.
constexpr FeatureTraits kTraits{.type_number = 519,
                                .object_type = QoxDerivedFeatureInterface::kObjectType,
                                .name = TvxMessage::kWorkBodyInitializerName,
                                .kind_code = QoxDerivedFeatureInterface::kKindCode,
                                .feature_body = FeatureBodyType::kToolBody,
                                .output = TypeOfBody::kSurface};

// So earlier releases left a derive whose link was broken. Its features tag their own bodies.
bool HasLostItsCopier(const ZmoRef<QoxDerivedPart>& part) {
  // A null part gives false, so a feature outside a derived part is tagged in the ordinary way.
  // Both signs are needed: a part with a broken link that still has its copier does not count.
  return part && !part.Peek()->GetDerivedCopier() && part.Peek()->IsLinkBroken();
}

// Marks the faces of the copy as coming from this feature. An empty identifier leaves the body as
// it was copied.
void Tag(const BodyFeatureRun& run, const ObxBODY& body) {
  const FqxFeatureIdentifier identifier = run.OwnIdentifier();
  if (identifier.IsEmpty()) return;
  if (HasLostItsCopier(QoxDerivedBodyUtil::DerivedPartOf(run.Feature()))) {
    const FqxFeatureTag& tag = identifier.GetFeatureTag();
    // Returns before the strip below, so the feature tags that the copy brought along are not
    // removed on this path.
    return QoxDerivedBodyUtil::PrependDeriveTag(tag, tag, body);
  }
  // The strip comes first, so that the new derived tag does not end up beside one that was copied
  // from the source.
  FqxNameUtil::StripFeatureTagAttrib(body);
  FqxNameUtil::SetFeatureTagDerived(identifier, body);
}

WyxResult WorkBodyInitializerComputer(QoxComputeContext* context, QoxStates& states) {
  BodyFeatureRun run(*context, states);
  // FetchSource stands last because the test stops at the first failure: nothing is fetched unless
  // both the cached and the target body exist.
  if (!run.Cached() || !run.Target() || !run.FetchSource()) return Wyx::kInputMissing;
  // An accumulating run never reaches the copy below. Without a tag of the derive it ends with the
  // default result and accumulates nothing.
  if (run.IsAccumulating()) {
    const FqxFeatureTag tag = run.TagOfDerive();
    return tag.empty() ? WyxResult() : run.Accumulate(tag, tag);
  }
  // An empty input is no error. The target keeps what it holds.
  if (run.Cached()->IsNull()) return {};

  // Owns the copy until Release. A failed copy returns while the target is still untouched, and
  // tagging is done before the target gets the body.
  ScopedBody copy;
  if (WyxResult copied = run.CopyCached(copy); !copied.Succeeded()) return copied;
  Tag(run, *copy);
  run.Target()->SetModelerBody(copy.Release());
  return {};
}

ZmoRef<QoxTemplate> CreateWorkBodyInitializerTemplate(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(
      segment, QoxTemplateInfo{.guid = QoxWorkBodyInitializer::g_guid,
                               .name = TvxMessage::kWorkBodyInitializerName,
                               .compute = WorkBodyInitializerComputer,
                               .icon = QoxDerivedFeatureInterface::kIcon,
                               .args = {QoxInputArg<QoxBody>(), QoxResultArg<QoxBody>()}});
}

// Constructed during static initialisation. It pairs the guid with the function that makes the
// template, which no other code here calls.
QoxTemplateFactory g_factory(QoxWorkBodyInitializer::g_guid, TvxMessage::kWorkBodyInitializerName,
                             CreateWorkBodyInitializerTemplate);

}  // namespace

QoxFeatureInterfaceWorkBodyInitializer::QoxFeatureInterfaceWorkBodyInitializer()
    : QoxDerivedSolidFeatureInterface(kTraits) {}
