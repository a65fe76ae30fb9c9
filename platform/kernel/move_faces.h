// Moving faces of a solid in place: their neighbours grow or shrink to follow, so the body stays
// closed and no boolean is needed.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/tagging.h"

// Moves faces along their normals. The faces and their neighbours keep their handles; edges and
// vertices that change are new.
struct ObxTweakFace {
  void set_face_set(std::vector<ObxFACE> moved) { faces = std::move(moved); }
  // Changes the body of the faces, which must all be of one solid.
  WyxResult compute() const;

  std::vector<ObxFACE> faces;
  double distance = 0;  // outward; negative moves into the material
  const ObxTagManager* tags = nullptr;
};

// Moves faces as ObxTweakFace does, but first takes away the round blends that touch them, and
// rounds the same edges again with the same radii afterwards, so that the blends follow the move.
struct ObxReblendFace {
  enum class Value {
    kDistance = 0,  // how far the faces move
    kRadius = 1,    // the radius that cylindrical faces come to have
  };

  void set_faces(std::vector<ObxFACE> moved) { faces = std::move(moved); }
  void set_value(double amount, Value kind) {
    value = amount;
    value_kind = kind;
  }
  // Checks the faces and finds the blends to rebuild.
  WyxResult prepare();
  // Changes the body. Only after a successful prepare.
  WyxResult compute() const;

  std::vector<ObxFACE> faces;
  double value = 0;
  Value value_kind = Value::kDistance;
  const ObxTagManager* tags = nullptr;

 private:
  struct Blend {
    std::vector<ObxFACE> faces;
    double radius;
  };
  std::vector<Blend> blends_;
  bool prepared_ = false;
};

namespace obx {
inline constexpr uint32_t kCannotMoveFaces = 0xE01200A4;
inline constexpr uint32_t kCannotReblend = 0xE01200A5;
}  // namespace obx
