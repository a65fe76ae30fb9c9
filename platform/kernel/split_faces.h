// Dividing faces of a body without changing its shape.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/tagging.h"

struct ObxFaceSplit {
  std::vector<ObxFACE> faces;  // of the blank; none stands for all
  // How far a wire may lie from a face and still divide it.
  double tolerance = 0;
  const ObxTagManager* tags = nullptr;
};

namespace obx {

// Divides the faces where a sheet crosses them, or a wire runs across them. A cut that stops short
// of dividing its face leaves no trace, and when nothing is divided every handle stays. The tool
// is left as it is. The new edges are named as kImprint and marked so that later booleans keep
// them; they are appended to `edges` if that is given.
WyxResult split_faces(const ObxBODY& tool, const ObxBODY& blank, const ObxFaceSplit& split,
                      std::vector<ObxEDGE>* edges = nullptr);

}  // namespace obx

// One division of faces, set up piece by piece and run by compute, which fails with kInputMissing
// when the tool or the blank is not set. A tool that is a curve drawn on the faces may lie off them
// by kWireTolerance and still divide them; any other tool divides where it crosses them exactly.
class ObxSplitFace {
 public:
  static constexpr double kWireTolerance = 0.01;

  explicit ObxSplitFace(const ObxTagManager* tags = nullptr) : tags_(tags) {}

  void set_face_set(std::vector<ObxFACE> faces) { faces_ = std::move(faces); }
  void set_split_tool(const ObxBODY& tool) { tool_ = tool; }
  void set_blank_body(const ObxBODY& blank) { blank_ = blank; }
  void set_wire_3d(bool wire) { wire_ = wire; }

  WyxResult compute();
  // The edges that the last compute made, in the blank's order.
  const std::vector<ObxEDGE>& get_intersection_edges() const { return edges_; }

 private:
  const ObxTagManager* tags_;
  std::vector<ObxFACE> faces_;
  ObxBODY tool_, blank_;
  bool wire_ = false;
  std::vector<ObxEDGE> edges_;
};
