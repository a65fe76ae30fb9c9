#include "platform/services/style_static_util.h"

#include "platform/model/styles/render_styles.h"

namespace {

class StyleStaticUtil : public SvxStyleStaticUtil, public ZmoStaticInterface {
 public:
  StyleStaticUtil() : ZmoStaticInterface(kId) {}

  std::wstring CopyStyle(const std::wstring& name, const ZmoRef<QoxComponent>& source,
                         const ZmoRef<QoxComponent>& target) override {
    const auto style = QoxRenderStyles::Find(source, name);
    if (style && target && !QoxRenderStyles::Find(target, name))
      QoxRenderStyles::Define(target, name, *style);
    return name;
  }
};

StyleStaticUtil g_service;

}  // namespace
