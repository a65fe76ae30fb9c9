#include "platform/services/export.h"

#include <algorithm>
#include <optional>

#include "platform/model/core/attribute.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/storage/define_class.h"

// On a node or a component that was exported, or withdrawn.
class QoxExportAttribute : public QoxAttribute {
  ZMO_CLASS(QoxExportAttribute, QoxAttribute);

 public:
  explicit QoxExportAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  static std::optional<bool> Of(const ZmoRef<QoxObject>& object) {
    const auto mark = object.Peek()->FindAttribute<QoxExportAttribute>();
    return mark ? mark.Peek()->shared_ : std::nullopt;
  }
  static void Set(const ZmoRef<QoxObject>& object, bool shared) {
    if (Of(object) == shared) return;
    const auto mark = object->FindAttribute<QoxExportAttribute>();
    (mark ? mark : Zmo::New<QoxExportAttribute>(object, object))->shared_ = shared;
  }

 private:
  QoxExportAttribute() = default;
  void Fields(ZmoFields& f) { f(shared_, NotCloned{}); }

  std::optional<bool> shared_;
};

ZMO_DEFINE(QoxExportAttribute, "{048EB969-1E97-4F90-834B-E3EC637D0327}");

namespace {

ZmoRef<QoxComponent> ComponentOf(const ZmoRef<QoxNode>& node) {
  const QoxFragment* fragment = node ? node.Peek()->GetFragment().Peek() : nullptr;
  return fragment ? fragment->GetContainer() : nullptr;
}

bool IsMarkedOrBound(const ZmoRef<QoxObject>& object, const ZmoRef<QoxComponent>& component,
                     uint32_t id) {
  if (const std::optional<bool> mark = QoxExportAttribute::Of(object)) return *mark;
  return std::ranges::any_of(Nlx::UsersOf(component), [id](const auto& user) {
    return user.Peek()->GetNlxInstance().Peek()->IsBoundTo(id);
  });
}

class Exporter : public SvxExport, public ZmoStaticInterface {
 public:
  Exporter() : ZmoStaticInterface(kId) {}

  bool IsShared(const ZmoRef<QoxNode>& node) const override {
    const auto component = ComponentOf(node);
    return component && IsMarkedOrBound(node, component, node.Peek()->GetNodeId());
  }

  // A first export changes nothing that anybody relies on.
  void Export(const ZmoRef<QoxNode>& node) override {
    const auto component = ComponentOf(node);
    if (!component) return;
    const bool was_withdrawn = QoxExportAttribute::Of(node) == false;
    QoxExportAttribute::Set(node, true);
    if (was_withdrawn) component->NoteChanged();
  }

  void Withdraw(const ZmoRef<QoxNode>& node) override {
    const auto component = ComponentOf(node);
    if (!component || QoxExportAttribute::Of(node) == false) return;
    QoxExportAttribute::Set(node, false);
    component->NoteChanged();
  }

  void Bind(const ZmoRef<QoxNode>& node, const ZmoRef<NlxInstance>& instance) override {
    if (instance && IsShared(node)) instance->BindNode(node.Peek()->GetNodeId());
  }

  void Unbind(const ZmoRef<QoxNode>& node, const ZmoRef<NlxInstance>& instance) override {
    if (instance && node) instance->UnbindNode(node.Peek()->GetNodeId());
  }

  bool IsComponentShared(const ZmoRef<QoxComponent>& component) const override {
    return component && IsMarkedOrBound(component, component, NlxInstance::kWholeComponent);
  }

  void BindComponent(const ZmoRef<QoxComponent>& component,
                     const ZmoRef<NlxInstance>& instance) override {
    if (!component || !instance) return;
    QoxExportAttribute::Set(component, true);
    instance->BindNode(NlxInstance::kWholeComponent);
  }
};

Exporter g_service;

}  // namespace
