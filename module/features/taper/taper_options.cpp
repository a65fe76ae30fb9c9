#include "module/features/taper/taper_options.h"

#include "module/features/taper/taper.h"
#include "platform/model/core/fragment.h"
#include "platform/services/document_services.h"

namespace QoxTaper {

QoxKernelModeler::QoxTaperOptions OptionsOf(const FeatureRun& run, const ZmoRef<QoxBody>& body,
                                            bool reblend) {
  QoxKernelModeler::QoxTaperOptions naming;
  // With the names that the feature was handed, when it was.
  naming.tags = reblend ? run.TagOptions(QoxTaperEdge::kReblendTaggingKey, kReblendTaggingScheme)
                        : run.TagOptions(QoxTaperEdge::kTaggingKey, kTaggingScheme);
  naming.tags.name_table = body->GetContainerNameTable();
  // The body's own document decides, and the part computing it when the body has none.
  ZmoRef<QoxComponent> component;
  if (const auto& fragment = body->GetFragment()) component = fragment->GetContainer();
  if (!component) component = run.Part();
  naming.legacy = SvxDocumentData::IsLegacyOffsetDocument(component);
  naming.reblend = reblend;
  return naming;
}

}  // namespace QoxTaper
