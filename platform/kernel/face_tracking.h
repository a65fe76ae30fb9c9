// Numbers that let an operation of several steps find its faces again after an earlier step changed
// the body: each piece of a face that a step divides carries the face's number on. The numbers are
// taken off again when the tracking ends, whatever the outcome.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/entity.h"

class ObxFaceTracking {
 public:
  ObxFaceTracking() = default;
  ObxFaceTracking(const ObxFaceTracking&) = delete;
  ObxFaceTracking& operator=(const ObxFaceTracking&) = delete;
  ~ObxFaceTracking();

  // Gives the face the next number, counting from 1, and answers it.
  uint32_t Mark(const ObxFACE& face);
  // What became of the faces so numbered, in their body's order, each once; the faces whose
  // numbers are given lie in `body`.
  std::vector<ObxFACE> FacesOf(const ObxBODY& body, const std::vector<uint32_t>& numbers) const;
  // Takes the numbers off every face of the body.
  static void Strip(const ObxBODY& body);

 private:
  std::vector<ObxBODY> bodies_;
  uint32_t last_ = 0;
};
