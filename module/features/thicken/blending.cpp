#include "module/features/thicken/blending.h"

#include <algorithm>

#include "platform/kernel/face_tracking.h"
#include "platform/kernel/move_faces.h"
#include "platform/kernel/topology.h"
#include "platform/naming/tag_managers.h"

namespace {

using QoxThicken::EThickenValueType;

bool IsAlive(const ObxFACE& face) { return obx::get_body(face).IsNotNULL(); }

// Every face of every set is numbered before the first move, so that a later set finds what became
// of its faces: a face that a move divided is found in all its pieces, and one that it swallowed
// in none.
class TrackedSets {
 public:
  explicit TrackedSets(const QoxThickenFaceOffsetList& list) {
    for (const auto& pair : list) {
      std::vector<uint32_t>& numbers = numbers_.emplace_back();
      for (const ObxFACE& face : pair.faces)
        if (IsAlive(face)) {
          numbers.push_back(tracking_.Mark(face));
          if (!body_) body_ = obx::get_body(face);
        }
    }
  }

  std::vector<ObxFACE> FacesOf(size_t set) const {
    return body_ ? tracking_.FacesOf(body_, numbers_[set]) : std::vector<ObxFACE>();
  }

 private:
  ObxFaceTracking tracking_;
  std::vector<std::vector<uint32_t>> numbers_;
  ObxBODY body_;
};

// Runs `move` on each set's offset and what is left of its faces, in order, skipping sets whose
// faces are all gone; stops at the first move that fails.
template <typename Move>
WyxResult MoveEachSet(const QoxThickenBlending& blending, Move move) {
  const TrackedSets sets(blending.list);
  for (size_t i = 0; i < blending.list.size(); ++i) {
    std::vector<ObxFACE> faces = sets.FacesOf(i);
    if (faces.empty()) continue;
    if (const WyxResult result = move(blending.list[i].offset, std::move(faces));
        !result.Succeeded())
      return result;
  }
  return {};
}

}  // namespace

WyxResult ReblendThickenFaces(const FqxFeatureIdentifier& feature,
                              const QoxThickenBlending& blending) {
  const FqxTagMgrTweakReblend tags(feature, blending.tags);
  return MoveEachSet(blending, [&](double offset, std::vector<ObxFACE> faces) {
    ObxReblendFace reblend;
    reblend.tags = &tags;
    reblend.set_faces(std::move(faces));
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
    return result;
  });
}

WyxResult TweakThickenFaces(const FqxFeatureIdentifier& feature,
                            const QoxThickenBlending& blending) {
  const FqxTagMgrTweakReblend tags(feature, blending.tags);
  return MoveEachSet(blending, [&](double offset, std::vector<ObxFACE> faces) {
    ObxTweakFace tweak{.distance = blending.not_reverse ? offset : -offset, .tags = &tags};
    tweak.set_face_set(std::move(faces));
    return tweak.compute();
  });
}
