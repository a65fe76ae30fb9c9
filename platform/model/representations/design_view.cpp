#include "platform/model/representations/design_view.h"

#include "platform/base/resources.h"
#include "platform/model/documents/component.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxDesignView, "{70853E28-8AAF-4794-8E63-2068BA608FBD}");

namespace {

constexpr uint32_t kDefaultViewName = 0x604BA8F4;

std::wstring Effective(const std::wstring& name) {
  return name.empty() ? QoxDesignView::DefaultName() : name;
}

}  // namespace

std::wstring QoxDesignView::DefaultName() { return Wyx::LoadWyxMessage(kDefaultViewName); }

bool QoxDesignView::Exists(const ZmoRef<QoxComponent>& component, const std::wstring& name) {
  return component && (Effective(name) == DefaultName() || Find(component, name));
}

ZmoRef<QoxDesignView> QoxDesignView::Find(const ZmoRef<QoxComponent>& component,
                                          const std::wstring& name) {
  if (!component) return {};
  for (const auto& attribute : component.Peek()->GetAttributeChain())
    if (auto view = ZmoCast<QoxDesignView>(attribute);
        view && view.Peek()->name_ == Effective(name))
      return view;
  return {};
}

ZmoRef<QoxDesignView> QoxDesignView::FindOrAdd(const ZmoRef<QoxComponent>& component,
                                               const std::wstring& name) {
  const auto view = Find(component, name);
  return view || !component ? view : Zmo::New<QoxDesignView>(component, component, Effective(name));
}

QoxDesignView::QoxDesignView(const ZmoRef<QoxComponent>& component, std::wstring name)
    : QoxAttribute(component), name_(std::move(name)) {}

std::optional<bool> QoxDesignView::GetVisibility(const Subject& subject) const {
  const auto entry = visibilities_.find(subject);
  return entry != visibilities_.end() ? std::optional(entry->second) : std::nullopt;
}

void QoxDesignView::SetVisibility(const Subject& subject, bool visible) {
  if (GetVisibility(subject) == visible) return;
  visibilities_[subject] = visible;
  NoteChanged();
}

std::wstring QoxDesignView::GetColor(const Subject& subject) const {
  const auto entry = colors_.find(subject);
  return entry != colors_.end() ? entry->second : std::wstring();
}

void QoxDesignView::SetColor(const Subject& subject, const std::wstring& color) {
  if (GetColor(subject) == color) return;
  colors_[subject] = color;
  if (color.empty()) colors_.erase(subject);
  NoteChanged();
}

void QoxDesignView::NoteChanged() const {
  if (const auto component = ZmoCast<QoxComponent>(GetOwner())) component->NoteChanged();
}

void QoxDesignView::Subject::Fields(ZmoFields& f) {
  f(path);
  f(node_id);
}

void QoxDesignView::Fields(ZmoFields& f) {
  f(name_);
  f(visibilities_);
  f(colors_);
}
