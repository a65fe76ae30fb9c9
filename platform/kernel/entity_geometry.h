// The surface under a face and the curve under an edge, as value handles: what kind of geometry it
// is, and the entity that carries it. The questions about the geometry itself are those of
// face_geometry.h, flat_map.h and edge_geometry.h, asked of that entity. A handle reads null once
// its entity is gone.
#pragma once

#include "platform/kernel/entity.h"

enum class ObxSurfaceType { kNone, kPlane, kCylinder, kCone, kSphere, kTorus, kSpline, kOther };
enum class ObxCurveType { kNone, kLine, kCircle, kEllipse, kSpline, kOther };

template <typename Entity, typename Type>
class ObxGeometryHandle {
 public:
  ObxGeometryHandle() = default;

  bool IsNULL() const { return entity_.IsNULL() || type_ == Type::kNone; }
  bool IsNotNULL() const { return !IsNULL(); }
  explicit operator bool() const { return IsNotNULL(); }
  // kNone for a null handle.
  Type GetType() const { return IsNULL() ? Type::kNone : type_; }
  const Entity& GetEntity() const { return entity_; }

  friend bool operator==(const ObxGeometryHandle&, const ObxGeometryHandle&) = default;

 protected:
  ObxGeometryHandle(Entity entity, Type type) : entity_(std::move(entity)), type_(type) {}

 private:
  Entity entity_;
  Type type_ = Type::kNone;
};

class ObxSURFACE : public ObxGeometryHandle<ObxFACE, ObxSurfaceType> {
 public:
  ObxSURFACE() = default;
  ObxSURFACE(ObxFACE face, ObxSurfaceType type) : ObxGeometryHandle(std::move(face), type) {}
};

class ObxCURVE : public ObxGeometryHandle<ObxEDGE, ObxCurveType> {
 public:
  ObxCURVE() = default;
  ObxCURVE(ObxEDGE edge, ObxCurveType type) : ObxGeometryHandle(std::move(edge), type) {}
};

namespace obx {

// Null for a null entity, and for an edge without a curve (as at the tip of a cone).
ObxSURFACE get_geometry(const ObxFACE& face);
ObxCURVE get_geometry(const ObxEDGE& edge);

}  // namespace obx
