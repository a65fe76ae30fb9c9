/*
 * Gives a browser folder the health of the features in it and finds the body that they make. A
 * body is looked for in the state that kBodyStates names for the feature's type, then in the
 * feature's own output. Compute takes the first child that is not directly suppressed as the
 * measure for the whole folder and posts the change.
 */
#include "module/derive/bodies/body_collector.h"

#include <algorithm>

#include "module/derive/tree/body_feature_types.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/node_event.h"
#include "platform/model/features/feature.h"

TVQO_DEFINE(QoxDerivedBodyCollector, "{A6293FD8-0907-45CA-8312-EC499852954D}");

ZmoRef<QoxDerivedBodyCollector> QoxDerivedBodyCollector::Around(const ZmoRef<QoxNode>& feature) {
  return ZmoCast<QoxDerivedBodyCollector>(QoxBrowserCollector::CollectorOf(feature));
}

namespace {

struct BodyState {
  WyxGUID feature_type;
  size_t index;
};

// The state index that holds the body, for the feature types where it can be read directly.
constexpr BodyState kBodyStates[] = {
    {QoxDerivedBodyCopier::g_guid, QoxDerivedBodyCopier::kTargetBody},
    {QoxDerivedOccBoolean::g_guid, QoxDerivedOccBoolean::kBody}};

ZmoRef<QoxBody> BodyStateOf(const QoxFeature& feature) {
  for (const auto& [type, index] : kBodyStates)
    if (feature.GetTemplateGUID() == type) return feature.GetState<QoxBody>(index);
  return {};
}

}  // namespace

void QoxDerivedBodyCollector::Fields(ZmoFields& f) {
  f(label_);
  f(style_);
}

bool QoxDerivedBodyCollector::GetDerivedBodyFeatures(
    WyxSequentialSet<ZmoRef<QoxFeature>>& features) const {
  for (const auto& feature : GetChildrenOf<QoxFeature>()) features.Add(feature);
  return !features.empty();
}

ZmoRef<QoxBody> QoxDerivedBodyCollector::GetOutputBody(Among among) const {
  for (const auto& feature : GetChildrenOf<QoxFeature>()) {
    // With kOutputsOnly this lookup is passed over, so a body that a feature merely holds in a
    // state is not reported unless it is also its output.
    if (auto body = among == kAnyBodyState ? BodyStateOf(*feature.Peek()) : nullptr) return body;
    if (auto body = feature.Peek()->GetOutputBody()) return body;
  }
  return {};
}

WyxResult QoxDerivedBodyCollector::Compute(QoxComputeContext*) {
  // An empty folder keeps the state that it has, and no event is posted.
  if (GetChildren().empty()) return {};
  ZmoRef<QoxFeature> first_active;
  for (const auto& feature : GetChildrenOf<QoxFeature>()) {
    if (!feature.Peek()->IsDirectlySuppressed()) {
      first_active = feature;
      break;
    }
    // Reached only for suppressed features that come before the first active one; the loop stops
    // there, so later features are not touched.
    if (const auto body = feature.Peek()->GetOutputBody()) body->SetHealthy();
  }

  // The collector follows its features here, so it must not pass the change back to them.
  if (!first_active) {
    QoxDirectedConstraint::SetDirectlySuppressed();
    SetComatose();
  } else if (first_active->IsHealthy()) {
    QoxDirectedConstraint::SetUnsuppressed();
    SetHealthy();
  } else {
    SetSick();
  }
  QoxNodeEvent::Post(this, QoxNodeEvent::kHealthChanged);
  return {};
}

void QoxDerivedBodyCollector::MakeDefaultBrowserLabel() {
  const auto label = [](uint32_t number) { return L"Derived Body" + std::to_wstring(number); };
  // Takes the lowest free number: with Derived Body1 and Derived Body3 in use, the label is
  // Derived Body2.
  uint32_t number = 1;
  while (QoxBrowserUtil::DoesBrowserLabelExist(GetFragment(), label(number))) ++number;
  SetBrowserLabel(label(number));
}
