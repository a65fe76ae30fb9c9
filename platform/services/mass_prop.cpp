#include "platform/services/mass_prop.h"

#include <map>

#include "platform/kernel/measure.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/bodies/body.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/instance.h"
#include "platform/model/representations/level_of_detail.h"
#include "platform/storage/define_class.h"

class QoxMassPropAttribute : public QoxAttribute {
  ZMO_CLASS(QoxMassPropAttribute, QoxAttribute);

 public:
  explicit QoxMassPropAttribute(const ZmoRef<QoxBody>& body) : QoxAttribute(body) {}

  ObxMassPropState state;

 private:
  QoxMassPropAttribute() = default;
  void Fields(ZmoFields& f) {
    f(state.volume);
    f(state.area);
  }
};

ZMO_DEFINE(QoxMassPropAttribute, "{E37A5C90-4B6D-4182-A9F3-58C0D2B71E64}");

namespace {

bool IsLeftOut(QoxPassiveOccPath path, const QoxLevelOfDetail* level) {
  for (; level && !path.empty(); path.pop_back())
    if (level->Suppresses(path)) return true;
  return false;
}

ObxMassPropState Measure(const ZmoRef<QoxComponent>& assembly, const QoxLevelOfDetail* level,
                         double scale) {
  std::map<ObxBODY, int> counts;
  for (const QoxOccurrence& occurrence : QoxOccurrenceUtil::GetLeafOccurrences(assembly))
    if (!IsLeftOut(occurrence.GetPassivePath(), level))
      for (const ObxBODY& solid : occurrence.GetKernelBodies()) ++counts[solid];

  ObxMassPropState sum;
  for (const auto& [solid, count] : counts) {
    sum.volume += count * obx::get_volume(solid) * scale * scale * scale;
    sum.area += count * obx::get_area(solid) * scale * scale;
  }
  return sum;
}

class MassProp : public SvxMassProp, public ZmoStaticInterface {
 public:
  MassProp() : ZmoStaticInterface(kId) {}

  void TakeFromSource(const ZmoRef<QoxBody>& body, const ZmoRef<NlxInstance>& link, Source source,
                      double scale) const override {
    const ZmoRef<QoxComponent> assembly = link ? link.Peek()->RefdComponent() : nullptr;
    if (!body || !assembly) return;
    const auto level = source == Source::kMasterLevelOfDetail
                           ? nullptr
                           : QoxLevelOfDetail::Find(assembly, link.Peek()->GetLevelOfDetail());
    auto stored = body->FindAttribute<QoxMassPropAttribute>();
    if (!stored) stored = Zmo::New<QoxMassPropAttribute>(body, body);
    stored->state = Measure(assembly, level.Peek(), scale);
  }

  std::optional<ObxMassPropState> GetMassProps(const ZmoRef<QoxBody>& body) const override {
    const auto stored = body ? body.Peek()->FindAttribute<QoxMassPropAttribute>() : nullptr;
    return stored ? std::optional(stored.Peek()->state) : std::nullopt;
  }
};

MassProp g_service;

}  // namespace
