#include "module/features/thicken/blending.h"

#include <algorithm>

#include "platform/kernel/move_faces.h"
#include "platform/kernel/topology.h"
#include "platform/naming/tag_managers.h"

namespace {

using QoxThicken::EThickenValueType;

bool IsAlive(const ObxFACE& face) { return obx::get_body(face).IsNotNULL(); }

}  // namespace

WyxResult ReblendThickenFaces(const FqxFeatureIdentifier& feature,
                              const QoxThickenBlending& blending) {
  const FqxTagMgrTweakReblend tags(feature);
  for (const auto& [faces, offset] : blending.list) {
    ObxReblendFace reblend;
    reblend.tags = &tags;
    reblend.set_faces(faces);
    switch (blending.value_type) {
      case EThickenValueType::kDistance:
        reblend.set_value(blending.not_reverse ? offset : -offset,
                          ObxReblendFace::Value::kDistance);
        break;
      case EThickenValueType::kDiameter:
        reblend.set_value(offset / 2, ObxReblendFace::Value::kRadius);
        break;
      case EThickenValueType::kRadius:
        reblend.set_value(offset, ObxReblendFace::Value::kRadius);
        break;
    }
    WyxResult result = reblend.prepare();
    if (result.Succeeded()) result = reblend.compute();
    if (!result.Succeeded()) return result;
  }
  return {};
}

WyxResult TweakThickenFaces(const FqxFeatureIdentifier& feature,
                            const QoxThickenBlending& blending) {
  const FqxTagMgrTweakReblend tags(feature);
  for (const auto& [faces, offset] : blending.list) {
    // A face keeps its handle through a move, unless the move swallowed it.
    std::vector<ObxFACE> alive;
    std::ranges::copy_if(faces, std::back_inserter(alive), IsAlive);
    if (alive.empty()) continue;
    ObxTweakFace tweak{.distance = blending.not_reverse ? offset : -offset, .tags = &tags};
    tweak.set_face_set(std::move(alive));
    if (const WyxResult result = tweak.compute(); !result.Succeeded()) return result;
  }
  return {};
}
