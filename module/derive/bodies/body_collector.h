// The browser folder "Derived Body1", in which stored documents of some releases group the features
// of a derived body. No new one is ever made. Its health follows that of its features.
#pragma once

#include <string>

#include "module/derive/documents/derived_part.h"
#include "platform/base/sequential_set.h"
#include "platform/derive/boolean_op.h"
#include "platform/model/browser/browser_collector.h"

class QoxBody;
class QoxFeature;

class QoxDerivedBodyCollector : public QoxBrowserCollector, public TvxDiagnosedBodyFolder {
  ZMO_CLASS(QoxDerivedBodyCollector, QoxBrowserCollector);

 public:
  enum Among { kAnyBodyState, kOutputsOnly };

  explicit QoxDerivedBodyCollector(const ZmoRef<QoxFragment>& fragment)
      : QoxBrowserCollector(fragment) {}

  // The one that documents of some releases have around a body feature; null for any other.
  static ZmoRef<QoxDerivedBodyCollector> Around(const ZmoRef<QoxNode>& feature);

  // Kept for the caller; the browser label is the node's own.
  const std::wstring& GetLabel() const { return label_; }
  void SetLabel(std::wstring label) { label_ = std::move(label); }
  const QoxDerivedBooleanOp& GetDerivedStyle() const { return style_; }
  void SetDerivedStyle(const QoxDerivedBooleanOp& style) { style_ = style; }
  bool IsMSB() const { return style_.GetStyleType() == QoxDerivedBooleanOp::kMultipleBodiesStyle; }
  bool IsaDerivedPart() const { return true; }

  // Adds its features; answers whether the set then holds any.
  bool GetDerivedBodyFeatures(WyxSequentialSet<ZmoRef<QoxFeature>>& features) const;
  // The body of the first feature that has one.
  ZmoRef<QoxBody> GetOutputBody(Among among = kAnyBodyState) const;

  // Always succeeds.
  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependents(QoxDependencies&) const override {}
  void MakeDefaultBrowserLabel() override;

 private:
  QoxDerivedBodyCollector() = default;
  void Fields(ZmoFields& f);

  std::wstring label_;
  QoxDerivedBooleanOp style_;
};
