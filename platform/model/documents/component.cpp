/*
 * Gives a component its fragment, which it destroys along with itself, and a change stamp that is
 * replaced at each noted change.
 */
#include "platform/model/documents/component.h"

#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"
#include "platform/storage/notifier.h"

ZMO_DEFINE(QoxComponent, "{76BCDDEF-0CDB-4085-AF60-D8D0AE693486}", .flags = kZmoBaseOnly);

QoxComponent::QoxComponent(WithFragment)
    : fragment_(Zmo::New<QoxFragment>(this, this)), stamp_(WyxGUID::Create()) {}

void QoxComponent::NoteChanged() {
  // The stamp is replaced before the event is posted, so a listener that compares stamps finds the
  // new one.
  stamp_ = WyxGUID::Create();
  ZmoNotifier::NotifyOf(ZmoEvent(this, ZmoEvent::kChanged), kZmoNotifyAfter);
}

void QoxComponent::BeforeDestroy() {
  Zmo::Destroy(fragment_);
  QoxObject::BeforeDestroy();
}

void QoxComponent::Fields(ZmoFields& f) {
  f(fragment_);
  f(stamp_);
  if (f.IsLoading() && !fragment_) f.Fail(L"A component has no fragment.");
}
