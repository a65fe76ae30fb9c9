/*
 * Passes both questions to the design view service that SvxDesignViewUtil::For finds for the
 * source. A missing service makes Exists answer false, but leaves Shows without an answer.
 */
#include "module/derive/tree/root/source_design_view.h"

#include "platform/model/documents/component.h"
#include "platform/services/design_view_util.h"

namespace TvxSourceDesignView {

bool Exists(const ZmoRef<QoxComponent>& source, const std::wstring& view) {
  const SvxDesignViewUtil* views = SvxDesignViewUtil::For(source);
  return views && views->HasDesignView(source, view);
}

std::optional<bool> Shows(const ZmoRef<QoxComponent>& source, const std::wstring& view,
                          const QoxPassiveOccPath& path, const ZmoRef<QoxNode>& object) {
  const SvxDesignViewUtil* views = SvxDesignViewUtil::For(source);
  // An empty result means "cannot tell", which a caller must keep apart from false, "hidden".
  if (!views || !source || !object) return std::nullopt;
  return views->IsVisible(source, path, object, view);
}

}  // namespace TvxSourceDesignView
