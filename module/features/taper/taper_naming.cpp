/*
 * Collects the tag options and the legacy flag with which a taper names its results. The feature's
 * stored scheme versions, the name table of the body's container and the document each supply a
 * part, and nothing is kept between calls. `body` is read without a null test, so a caller has to
 * pass a real one.
 */
#include "module/features/taper/taper_naming.h"

#include "module/features/taper/taper.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/services/document_services.h"

namespace QoxTaper {

QoxKernelModeler::QoxTaperNaming NamingOf(const FeatureRun& run, const ZmoRef<QoxBody>& body,
                                          bool reblend) {
  QoxKernelModeler::QoxTaperNaming naming;
  const uint32_t key = reblend ? QoxTaperEdge::kReblendTaggingKey : QoxTaperEdge::kTaggingKey;
  const uint32_t unset = reblend ? kReblendTaggingScheme : kTaggingScheme;
  naming.tags.tagging_version = unset;
  if (const auto versions = run.Feature()->FindAttribute<QoxTaggingSchemeVersionAttribute>()) {
    const uint32_t stored = versions->GetVersionNumber(key);
    // An unknown stored version leaves the default in place: 0 with `reblend`, 3 without.
    if (stored != QoxTaggingSchemeVersionAttribute::kUnknownVersion)
      naming.tags.tagging_version = stored;
    naming.tags.naming_version = versions->GetNamingVersionNumber();
  }
  naming.tags.name_table = body->GetContainerNameTable();
  // The body's own document decides, and the part computing it when the body has none.
  ZmoRef<QoxComponent> component;
  if (const auto& fragment = body->GetFragment()) component = fragment->GetContainer();
  if (!component) component = run.Part();
  naming.legacy = SvxDocumentData::IsLegacyOffsetDocument(component);
  return naming;
}

}  // namespace QoxTaper
