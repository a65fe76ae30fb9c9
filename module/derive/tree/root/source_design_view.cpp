#include "module/derive/tree/root/source_design_view.h"

#include "platform/base/resources.h"
#include "platform/derive/messages.h"
#include "platform/model/documents/component.h"

namespace TvxSourceDesignView {

// Every component has the default view, which shows what is visible in it.
bool Exists(const ZmoRef<QoxComponent>& source, const std::wstring& view) {
  return source && view == Wyx::LoadWyxMessage(Hlx::kDefaultDesignView);
}

std::optional<bool> Shows(const ZmoRef<QoxComponent>& source, const std::wstring&,
                          const QoxPassiveOccPath&, const ZmoRef<QoxNode>& object) {
  if (!source || !object) return std::nullopt;
  return object.Peek()->IsVisible();
}

}  // namespace TvxSourceDesignView
