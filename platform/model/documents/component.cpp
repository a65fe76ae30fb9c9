#include "platform/model/documents/component.h"

#include <algorithm>
#include <vector>

#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"
#include "platform/storage/notifier.h"

ZMO_DEFINE(QoxComponent, "{76BCDDEF-0CDB-4085-AF60-D8D0AE693486}", .flags = kZmoBaseOnly);

QoxComponent::QoxComponent(WithFragment)
    : fragment_(Zmo::New<QoxFragment>(this, this)), stamp_(WyxGUID::Create()) {}

namespace {

// Those that a QuietChanges holds, once for each.
std::vector<ZmoRef<QoxComponent>>& QuietComponents() {
  thread_local std::vector<ZmoRef<QoxComponent>> quiet;
  return quiet;
}

}  // namespace

void QoxComponent::NoteChanged() {
  if (std::ranges::find(QuietComponents(), ZmoRef<QoxComponent>(this)) != QuietComponents().end())
    return;
  stamp_ = WyxGUID::Create();
  ZmoNotifier::NotifyOf(ZmoEvent(this, ZmoEvent::kChanged), kZmoNotifyAfter);
}

QoxComponent::QuietChanges::QuietChanges(const ZmoRef<QoxComponent>& component)
    : component_(component) {
  QuietComponents().push_back(component_);
}

QoxComponent::QuietChanges::~QuietChanges() {
  auto& quiet = QuietComponents();
  if (const auto found = std::ranges::find(quiet, component_); found != quiet.end())
    quiet.erase(found);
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
