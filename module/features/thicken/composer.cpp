/*
 * Copies the size into the thickness that it drives, in that direction only: the size is the
 * dependency and the thickness the dependent.
 */
#include "module/features/thicken/composer.h"

#include "module/storage/meta_type_library.h"
#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"

TVQO_DEFINE(QoxThickenComposer, "{0FC470F6-6C0A-4081-8FDF-CAAC28E47531}");

ZmoRef<QoxThickenComposer> QoxThickenComposer::Of(const ZmoRef<QoxReal>& thickness) {
  if (!thickness || !thickness->GetFragment()) return {};
  return thickness->GetFragment()->GetImmediateKindOfPredecessor<QoxThickenComposer>(thickness);
}

void QoxThickenComposer::GetDependencies(QoxDependencies& dependencies) const {
  if (size_) dependencies.Add(size_);
}

void QoxThickenComposer::GetDependents(QoxDependencies& dependents) const {
  if (thickness_) dependents.Add(thickness_);
}

WyxResult QoxThickenComposer::Compute(QoxComputeContext*) {
  // Equal values are left alone, so no needless edit is made. A diameter is copied as given: 10
  // arrives as 10, and GetValueType tells how to read it.
  if (size_ && thickness_ && thickness_->GetValue() != size_->GetValue())
    thickness_->EditValue(size_->GetValue());
  return {};
}

void QoxThickenComposer::Fields(ZmoFields& f) {
  f(type_);
  f(size_);
  f(thickness_);
}
