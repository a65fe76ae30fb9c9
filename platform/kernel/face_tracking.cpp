/*
 * Writes a number on a face as a mark and finds the face later by searching a body for that mark.
 * Mark also notes the face's body, which is how the destructor knows where to strip.
 */
#include "platform/kernel/face_tracking.h"

#include <algorithm>
#include <string_view>

#include "platform/kernel/attribute.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/topology.h"

namespace {

constexpr std::string_view kTrackingMark = "FaceTracking";

}  // namespace

ObxFaceTracking::~ObxFaceTracking() {
  for (const ObxBODY& body : bodies_)
    if (body) Strip(body);
}

uint32_t ObxFaceTracking::Mark(const ObxFACE& face) {
  obx::set_mark(face, kTrackingMark, static_cast<int64_t>(++last_));
  const ObxBODY body = obx::get_body(face);
  // A body is noted once, however many of its faces are numbered.
  if (std::ranges::count(bodies_, body) == 0) bodies_.push_back(body);
  return last_;
}

std::vector<ObxFACE> ObxFaceTracking::FacesOf(const ObxBODY& body,
                                              const std::vector<uint32_t>& numbers) const {
  std::vector<ObxFACE> faces;
  for (const ObxFACE& face : obx::find_marked_faces(body, kTrackingMark)) {
    const auto number = obx::find_mark(face, kTrackingMark);
    // A mark that holds something other than an integer is passed over.
    const auto* value = number ? std::get_if<int64_t>(&*number) : nullptr;
    if (value && std::ranges::count(numbers, static_cast<uint32_t>(*value)) > 0)
      faces.push_back(face);
  }
  return faces;
}

void ObxFaceTracking::Strip(const ObxBODY& body) { obx::strip_attribs(body, kTrackingMark); }
