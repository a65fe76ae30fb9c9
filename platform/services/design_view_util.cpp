#include "platform/services/design_view_util.h"

#include <optional>
#include <vector>

#include "platform/model/assembly/component_instance.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/documents/part.h"
#include "platform/model/representations/design_view.h"

namespace {

// The views that have a say about an occurrence: the chosen one of the root, then the default one
// of each component on the way down. Any of them may be null.
class ViewChain {
 public:
  ViewChain(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path,
            const std::wstring& view)
      : instances_(QoxOccurrenceUtil::Resolve(root, path).instances),
        path_(QoxOccurrence(root, instances_).GetPassivePath()),
        views_{QoxDesignView::Find(root, view).Peek()} {
    for (const auto& instance : instances_)
      views_.push_back(QoxDesignView::Find(instance.Peek()->GetComponent(), {}).Peek());
  }

  size_t Depth() const { return instances_.size(); }

  // Of the node of the occurrence `depth` levels down, or with id 0 of that occurrence.
  std::optional<bool> Visibility(size_t depth, uint32_t node_id) const {
    for (size_t level = 0; level <= depth; ++level)
      if (const auto visible = views_[level]
                                   ? views_[level]->GetVisibility(At(level, depth, node_id))
                                   : std::nullopt)
        return visible;
    return std::nullopt;
  }

  bool ShowsOccurrence() const {
    for (size_t depth = 1; depth <= Depth(); ++depth)
      if (!Visibility(depth, 0).value_or(instances_[depth - 1].Peek()->IsVisible())) return false;
    return true;
  }

  // What the view of the component at `level` says: of the node, or else of the nearest occurrence.
  std::wstring Color(size_t level, uint32_t node_id) const {
    if (!views_[level]) return {};
    std::wstring color = views_[level]->GetColor(At(level, Depth(), node_id));
    for (size_t depth = Depth() + 1; color.empty() && depth-- > level;)
      color = views_[level]->GetColor(At(level, depth, 0));
    return color;
  }

 private:
  QoxDesignView::Subject At(size_t level, size_t depth, uint32_t node_id) const {
    return {path_.Head(depth).Tail(level), node_id};
  }

  QoxOccurrencePath instances_;
  QoxPassiveOccPath path_;
  std::vector<const QoxDesignView*> views_;
};

template <typename Interface>
class DesignViewUtil : public Interface, public ZmoStaticInterface {
 public:
  DesignViewUtil() : ZmoStaticInterface(Interface::kId) {}

  bool HasDesignView(const ZmoRef<QoxComponent>& root, const std::wstring& view) const override {
    return QoxDesignView::Exists(root, view);
  }

  bool IsVisible(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path,
                 const ZmoRef<QoxNode>& node, const std::wstring& view) const override {
    const ViewChain chain(root, path, view);
    if (!root || (chain.Depth() == 0 && !path.empty()) || !chain.ShowsOccurrence()) return false;
    return !node || chain.Visibility(chain.Depth(), node.Peek()->GetNodeId())
                        .value_or(node.Peek()->IsVisible());
  }

  SvxDesignViewUtil::Color GetColor(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path,
                                    const ZmoRef<QoxNode>& node,
                                    const std::wstring& view) const override {
    const ViewChain chain(root, path, view);
    if (chain.Depth() == 0 && !path.empty()) return {};
    for (size_t level = 0; level <= chain.Depth(); ++level)
      if (std::wstring name = chain.Color(level, node ? node.Peek()->GetNodeId() : 0);
          !name.empty())
        return {std::move(name), level < chain.Depth()};
    return {};
  }
};

DesignViewUtil<SvxPartDesignViewUtil> g_part_service;
DesignViewUtil<SvxAssemblyDesignViewUtil> g_assembly_service;

}  // namespace

SvxDesignViewUtil* SvxDesignViewUtil::For(const ZmoRef<QoxComponent>& root) {
  if (ZmoIs<QoxPart>(root)) return SvxPartDesignViewUtil::Get();
  return SvxAssemblyDesignViewUtil::Get();
}
