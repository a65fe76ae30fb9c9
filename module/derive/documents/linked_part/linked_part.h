// The linked-part feature of early releases: its body came from another part document, through an
// object link. It still loads and computes, doing nothing; a document that holds one turns it into
// an ordinary base feature while it loads.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxLinkedPart {

inline constexpr WyxGUID g_guid{"{068EF2E9-DBC2-11D1-98B3-0060B03C43C8}"};

enum State {
  kLink,  // QoxOleLink; a QoxPartLink in a part document
  kBody,  // QoxBody: the body of the linked part
};

}  // namespace QoxLinkedPart

ZmoRef<QoxTemplate> QoxLinkedPartTemplateBuilder(ZmoSegment* segment);
WyxResult QoxLinkedPartComputer(QoxComputeContext* context, QoxStates& states);

class QoxFeatureInterfaceLinkedPart final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceLinkedPart();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
