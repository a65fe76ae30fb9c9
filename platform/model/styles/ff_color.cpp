/*
 * Ties a colour name to a feature and puts it on bodies for that feature. The record depends on
 * its feature, which is why Of finds it among the feature's immediate successors. Paint reads the
 * record and attaches the name to the body together with the feature's identifier.
 */
#include "platform/model/styles/ff_color.h"

#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"
#include "platform/naming/face_color.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxFFColor, "{5D1C7B0E-3A64-4E1B-9C52-7F08D6A3B941}");

// The feature is dereferenced at once, so it must not be null.
QoxFFColor::QoxFFColor(const ZmoRef<QoxFeature>& feature, Kind kind, std::wstring name)
    : QoxNode(feature->GetFragment()), feature_(feature), kind_(kind), name_(std::move(name)) {
  feature->MarkEdited();
}

ZmoRef<QoxFFColor> QoxFFColor::Of(const ZmoRef<QoxFeature>& feature) {
  const QoxFragment* fragment = feature ? feature.Peek()->GetFragment().Peek() : nullptr;
  return fragment ? fragment->GetImmediateKindOfSuccessor<QoxFFColor>(feature) : nullptr;
}

void QoxFFColor::Paint(const ZmoRef<QoxFeature>& feature, const ObxBODY& body) {
  const QoxFFColor* record = Of(feature).Peek();
  // A record of kind kFaces, or one with an empty name, paints nothing here.
  if (!record || !record->ColorsFeature() || record->name_.empty()) return;
  FqxFFColorUtil::AttachFFColorAttrib(body,
                                      FFColorInfo::make(FqxFFColorKind::kFeature, record->name_),
                                      feature.Peek()->GetIdentifier());
}

void QoxFFColor::SetColorName(const std::wstring& name) {
  if (std::exchange(name_, name) == name) return;
  MarkEdited();
  if (feature_) feature_->MarkEdited();
}

void QoxFFColor::PreDeleteNotify(QoxNodeSet& doomed) {
  // A feature that is deleted along with its record has nothing left to repaint.
  if (feature_ && !doomed.Contains(feature_)) feature_->MarkEdited();
}

void QoxFFColor::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(feature_);
}

void QoxFFColor::Fields(ZmoFields& f) {
  f(feature_);
  f(kind_);
  f(name_);
}
