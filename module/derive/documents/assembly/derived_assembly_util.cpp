/*
 * Answers questions about nodes, and moves folders, for callers that may hold null references: a
 * null node, feature or folder gives null, false or no move.
 */
#include "module/derive/documents/assembly/derived_assembly_util.h"

#include "module/derive/tree/body_feature_types.h"
#include "platform/derive/collector.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"

namespace QoxDerivedAssyUtil {

ZmoRef<QoxPart> GetPart(const ZmoRef<QoxNode>& node) {
  const QoxFragment* fragment = node ? node.Peek()->GetFragment().Peek() : nullptr;
  return fragment ? ZmoCast<QoxPart>(fragment->GetContainer()) : nullptr;
}

bool IsCompositeDeriveSurfaceFeature(const ZmoRef<QoxFeature>& feature) {
  if (!feature) return false;
  // The template alone does not decide: the feature must also be a surface feature whose output is
  // a multi-body.
  const WyxGUID type = feature.Peek()->GetTemplateGUID();
  return (type == QoxSurfaceBodyInitializer::g_guid ||
          type == QoxCompositeBodyInitializer::g_guid) &&
         feature.Peek()->IsSurfaceFeature() && ZmoIs<QoxMultiBody>(feature.Peek()->GetOutputBody());
}

void MoveOccCollectorInBrowser(const ZmoRef<QoxDerivedCollector>& derive,
                               const ZmoRef<QoxNode>& folder) {
  // GetPart gives null for a null derive, so this order of tests keeps Has from being called
  // without one.
  if (!folder || !GetPart(derive) || derive.Peek()->Has(CollectorFlag::kWorkSurface)) return;
  derive->AddChild(folder);
  QoxNodeEvent::Post(folder, QoxNodeEvent::kEdited);
}

}  // namespace QoxDerivedAssyUtil
