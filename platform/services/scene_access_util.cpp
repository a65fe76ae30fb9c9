#include "platform/services/scene_access_util.h"

#include "platform/model/bodies/body.h"
#include "platform/model/core/attribute.h"
#include "platform/model/core/node_event.h"
#include "platform/storage/define_class.h"

// On work geometry that the user has given a size.
class QoxExtentsAttribute : public QoxAttribute {
  ZMO_CLASS(QoxExtentsAttribute, QoxAttribute);

 public:
  QoxExtentsAttribute(const ZmoRef<QoxNode>& owner, const SvxExtents& extents)
      : QoxAttribute(owner), extents_(extents) {}

  const SvxExtents& Extents() const { return extents_; }

 private:
  QoxExtentsAttribute() = default;
  void Fields(ZmoFields& f) {
    f(extents_.first);
    f(extents_.second);
  }

  SvxExtents extents_;
};

ZMO_DEFINE(QoxExtentsAttribute, "{D95C326F-7F47-4EE1-9AF9-E96B6D1004CC}");

namespace {

class SceneAccessUtil : public SvxSceneAccessUtil {
 public:
  bool IsInScene(const ZmoRef<QoxBody>& body) const override {
    const QoxBody* shown = body.Peek();
    return shown && shown->IsVisible() && shown->IsSceneVisible() && !shown->IsNull();
  }

  void NotifyVisibility(const ZmoRef<QoxNode>& node) override {
    QoxNodeEvent::Post(node, QoxNodeEvent::kEdited);
  }

  std::optional<SvxExtents> GetExtents(const ZmoRef<QoxNode>& node) const override {
    const auto sized = node ? node.Peek()->FindAttribute<QoxExtentsAttribute>() : nullptr;
    return sized ? std::optional(sized.Peek()->Extents()) : std::nullopt;
  }

  void SetExtents(const ZmoRef<QoxNode>& node, const std::optional<SvxExtents>& extents) override {
    if (!node) return;
    if (const auto earlier = node->FindAttribute<QoxExtentsAttribute>())
      node->DeleteAttribute(earlier);
    if (extents) Zmo::New<QoxExtentsAttribute>(node, node, *extents);
  }

  bool CopyExtents(const ZmoRef<QoxNode>& source, const ZmoRef<QoxNode>& target,
                   const ZuGeMatrix3d& transform) override {
    std::optional<SvxExtents> wanted = GetExtents(source);
    if (wanted) wanted = SvxExtents{transform * wanted->first, transform * wanted->second};
    if (!target || wanted == GetExtents(target)) return false;
    SetExtents(target, wanted);
    return true;
  }
};

const SvxDocumentOffer kOffer(SvxSceneAccessUtil::kId,
                              [](const auto&) { return std::make_shared<SceneAccessUtil>(); });

}  // namespace
