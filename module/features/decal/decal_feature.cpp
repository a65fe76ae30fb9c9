/*
 * Stores the decal feature and its set of texts, and finds the feature again from the node id that
 * a marked face carries. Fields that older revisions lack are skipped on reading, and the
 * migration then takes the sketch from the first picture. The lookup first settles which fragment
 * the node ids belong to, which differs for assemblies and private documents, and only then asks
 * it for the node.
 */
#include "module/features/decal/decal_feature.h"

#include "module/storage/meta_type_library.h"
#include "platform/model/assembly/participant.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_util.h"
#include "platform/services/document_services.h"

namespace {

constexpr uint16_t kRevisionWithSketch = 1;
constexpr uint16_t kRevisionWithMatchedBody = 2;

}  // namespace

TVQO_DEFINE(QoxTextStringSet, "{7C6D7B13-0BFF-4ED1-AC13-A3232DEA45FC}",
            .flags = kZmoWithDefaultNew);
TVQO_DEFINE(QoxDecalFeature, "{7F936BAA-3859-4AEF-8C0E-B8F4114A8A54}",
            .revision = kRevisionWithMatchedBody, .reads_older = {0, kRevisionWithSketch});

// Filtering here lets GetStrings and the frame code count on text members without reporting the
// ones passed over.
void QoxTextStringSet::Add(const ZmoRef<QoxState>& member) {
  if (ZmoIs<QoxString>(member)) QoxStateSet::Add(member);
}

void QoxTextStringSet::PassValue(const ZmoRef<QoxState>& target) const {
  if (const auto set = ZmoCast<QoxTextStringSet>(target)) set->SetMembers(GetMembers());
}

QoxDecalFeature::QoxDecalFeature(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTemplate>& of,
                                 const ZmoRef<QoxPictureSet>& pictures, bool is_wrapped,
                                 const ZmoRef<QoxTextStringSet>& texts,
                                 const ZmoRef<QoxPlanarSketch>& sketch)
    : QoxFeature(fragment, of),
      pictures_(pictures),
      is_wrapped_(is_wrapped),
      texts_(texts),
      sketch_(sketch) {}

ZmoRef<QoxPicture> QoxDecalFeature::GetPicture() const {
  return pictures_ ? pictures_.Peek()->GetMembers().At<QoxPicture>(0) : nullptr;
}

void QoxDecalFeature::SetPicture(const ZmoRef<QoxPicture>& picture) {
  if (pictures_) pictures_->SetMembers({picture});
}

void QoxDecalFeature::GetDependencies(QoxDependencies& dependencies) const {
  QoxFeature::GetDependencies(dependencies);
  if (sketch_) dependencies.Add(sketch_);
}

void QoxDecalFeature::SetOption(Option option, bool on) {
  // The toggle below is right only because this return has ruled out a bit that already has the
  // wanted value. From the default 0x3, turning on kExtendToAdjacentFaces gives 0x7; asking for it
  // again ends here and does not mark the feature edited.
  if (on == ((options_ & option) != 0)) return;
  options_ ^= option;
  MarkEdited();
}

void QoxDecalFeature::Fields(ZmoFields& f) {
  f(pictures_);
  f(is_wrapped_);
  f(options_);
  // Data of revision 0 has neither texts nor sketch. The texts then stay null, which the frame
  // functions accept, and PostRestoreMigrate fills in the sketch.
  f(texts_, Since{kRevisionWithSketch});
  f(sketch_, Since{kRevisionWithSketch});
}

WyxResult QoxDecalFeature::PostRestoreMigrate(ZmoMetaContext& context) {
  // Without a picture there is nothing to take a sketch from, so it stays null and GetDependencies
  // leaves it out.
  if (const auto picture = GetPicture(); picture && context.Revision() < kRevisionWithSketch)
    sketch_ = picture->GetSketch();
  QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(this, QoxDecal::kBody);
  return {};
}

namespace {

// Where the nodes live that the marks on the body name: in the part behind an assembly's copy of
// its solid, in the document for which a private document holds the body, or in the body's own.
// Null for an assembly's body that is no copy of a part's.
ZmoRef<QoxFragment> FragmentOfMarks(const ZmoRef<QoxBody>& body) {
  if (const SvxAssembly* assembly = SvxAssembly::Of(body); assembly && assembly->GetAssembly()) {
    // One participant can bring several bodies, so the index found along with it picks the source
    // body whose fragment is wanted.
    size_t index = 0;
    const auto participant = AssemblyFeatureUtils::GetParticipantForResultBody(body, index);
    const auto source = participant ? participant->GetSourceBody(index) : nullptr;
    return source ? source->GetFragment() : nullptr;
  }
  if (const auto* owner =
          Zmo::FindInterface<SvxGetPrivateFragment>(body, SvxGetPrivateFragment::kId))
    return owner->GetPrivateFragment(body);
  return body->GetFragment();
}

}  // namespace

ZmoRef<QoxDecalFeature> QoxDecalUtil::GetDecalFeatureFromId(uint32_t node_id,
                                                            const ZmoRef<QoxBody>& body) {
  // FragmentOfMarks reads the body without testing it, so a null one has to be turned away first.
  if (!body) return {};
  const ZmoRef<QoxFragment> fragment = FragmentOfMarks(body);
  return fragment ? ZmoCast<QoxDecalFeature>(fragment->GetNode(node_id)) : nullptr;
}
