/*
 * Opens the engine to callers: it turns away a fragment that is absent or already computing, then
 * runs a QoxRecompute for the length of one call. Update and Preview do the work there.
 */
#include "platform/model/compute/engine.h"

#include "platform/model/compute/preview_packet.h"
#include "platform/model/compute/recompute.h"
#include "platform/storage/transaction.h"

namespace QoxComputeEngine {

WyxResult Recompute(const ZmoRef<QoxFragment>& fragment, const QoxComputeContext* context) {
  if (!fragment || fragment.Peek()->IsComputing()) return {};
  const QoxComputeContext plain;
  return QoxRecompute(fragment, context ? *context : plain).Update();
}

WyxResult Preview(const ZmoRef<QoxFeature>& feature, QoxFeaturePreviewPacketBase* packet,
                  const std::function<void()>& look) {
  const auto fragment = feature ? feature.Peek()->GetFragment() : nullptr;
  if (!fragment || fragment.Peek()->IsComputing()) return Wyx::kInputMissing;

  QoxComputeContext preview(QoxComputeContext::kPreview);
  if (packet) preview.AddAttribute<QoxFeaturePreviewComputeCcAttribute>(packet);
  // Declared before the computing starts and still open while `look` runs, so `look` sees the
  // previewed model.
  const ZmoTransaction thrown_away;
  const QoxComputeContext plain;
  // Earlier features compute in the plain context, so the packet and the preview purpose reach
  // this feature alone.
  const WyxResult result = QoxRecompute(fragment, plain).Preview(feature, preview);
  if (look) look();
  return result;
}

uint64_t FeatureComputeCount() { return QoxRecompute::feature_computes; }

}  // namespace QoxComputeEngine
