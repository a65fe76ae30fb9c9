#include "platform/kernel/simplify/feature_removal.h"

#include <algorithm>
#include <functional>
#include <set>
#include <span>

#include "platform/base/message.h"
#include "platform/kernel/delete_faces.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/progress.h"
#include "platform/kernel/simplify/analytic_faces.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using ObxFeatureRecognition::EFeatureType;
using ObxFeatureRecognition::Feature;
using Features = std::span<const Feature>;

// Of a volume: how exactly the kernel measures one with curved faces.
constexpr double kVolumeNoise = 1e-4;

bool IsDepression(const Feature& feature) {
  return feature.type == EFeatureType::kHole || feature.type == EFeatureType::kCut;
}

// Sharpening a blend means extending the faces around it until they meet. With a free-form face
// among them that can take many minutes, and then mostly fails.
bool IsWorthTrying(const Feature& feature) {
  const auto is_analytic = [](const ObxFACE& face) {
    return is_PlanarFace(face) || get_face_axis(face);
  };
  return IsDepression(feature) || std::ranges::all_of(feature.faces, [&](const ObxFACE& face) {
           return std::ranges::all_of(get_adjacent_faces(face), is_analytic);
         });
}

std::vector<ObxFACE> RemainingFaces(const ObxBODY& copy, Features features) {
  std::set<ObxFACE> faces;
  for (const Feature& feature : features)
    for (const ObxFACE& original : feature.faces)
      if (const ObxFACE face{find_entity(copy, original.Id())}) faces.insert(face);
  return {faces.begin(), faces.end()};
}

// Healing can close a gap in a way that is valid and yet absurd, such as by dropping half the part.
bool IsPlausible(const ObxBODY& before, const ObxBODY& after, Features features) {
  if (get_all_faces(after).size() >= get_all_faces(before).size()) return false;
  const double volume = get_volume(before);
  double may_lose = kVolumeNoise * volume;
  for (const Feature& feature : features)
    if (!IsDepression(feature))
      for (const ObxFACE& face : feature.faces) may_lose += get_area(face) * feature.size;
  return get_volume(after) > volume - may_lose;
}

bool TryToRemove(Features features, ScopedBody& body) {
  if (RemainingFaces(*body, features).empty()) return true;
  WyxResultMessageParent messages;
  ScopedBody trial;
  const bool is_healed =
      copy_body(*body, *trial, {}).Succeeded() &&
      delete_faces(*trial, RemainingFaces(*trial, features), ObxFaceDeletion::kHealWhereItCan)
          .Succeeded() &&
      IsPlausible(*body, *trial, features);
  messages.AbortMessages();
  if (is_healed) body = std::move(trial);
  return is_healed;
}

bool IsInterrupted() { return ObxKernelProgress::Current().IsInterruptRequested(); }

// All at once, each gap that closes, as most do; then those that stayed, again by themselves, as a
// gap may close once its neighbours have gone. Where that takes nothing, each half in the same way.
void Remove(Features features, ObxSimplifiedBody& simplified) {
  if (features.empty() || IsInterrupted()) return;
  if (TryToRemove(features, simplified.body)) {
    std::vector<Feature> left;
    std::ranges::copy_if(features, std::back_inserter(left), [&](const Feature& feature) {
      return !RemainingFaces(*simplified.body, {&feature, 1}).empty();
    });
    if (left.size() < features.size()) return Remove(left, simplified);
  }
  if (features.size() == 1) return simplified.kept.push_back(features.front());
  Remove(features.first(features.size() / 2), simplified);
  Remove(features.subspan(features.size() / 2), simplified);
}

}  // namespace

// Free-form faces that lie on analytic surfaces heal as those surfaces, which is sounder and many
// times faster.
WyxResult copy_without_features(const ObxBODY& body, std::vector<Feature> features,
                                ObxSimplifiedBody& simplified) {
  ScopedBody analytic;
  if (const WyxResult copied = copy_with_analytic_faces(body, analytic); !copied.Succeeded())
    return copied;
  return copy_analytic_without_features(*analytic, std::move(features), simplified);
}

WyxResult copy_analytic_without_features(const ObxBODY& analytic, std::vector<Feature> features,
                                         ObxSimplifiedBody& simplified) {
  simplified = {};
  if (const WyxResult copied = copy_body(analytic, *simplified.body, {}); !copied.Succeeded())
    return copied;

  // Whether the neighbours can be extended is a question of the copy's surfaces.
  const auto is_worth_trying = [&](const Feature& feature) {
    Feature in_copy = feature;
    for (ObxFACE& face : in_copy.faces) face = ObxFACE{find_entity(*simplified.body, face.Id())};
    return std::ranges::none_of(in_copy.faces, std::logical_not<>()) && IsWorthTrying(in_copy);
  };
  std::ranges::remove_copy_if(features, std::back_inserter(simplified.kept), is_worth_trying);
  std::erase_if(features, std::not_fn(is_worth_trying));

  // Depressions take their own blends along, and a small blend usually rolls on a larger one.
  std::ranges::stable_sort(features, {}, &Feature::size);
  const auto blends = std::ranges::stable_partition(features, IsDepression).begin();
  Remove({features.begin(), blends}, simplified);
  Remove({blends, features.end()}, simplified);
  if (IsInterrupted()) return WyxResult(kInterrupted, internal::kKernelSource);

  std::erase_if(simplified.kept, [&](const Feature& feature) {
    return RemainingFaces(*simplified.body, {&feature, 1}).empty();
  });
  return {};
}

}  // namespace obx
