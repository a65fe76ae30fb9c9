// Minimum-distance constraints of a T-spline feature: each relates an entity of the feature's
// T-spline body to a plane, given by a planar face or a work plane, and keeps where its text is
// shown. The host's T-spline environment makes them; the utilities find the two points that
// realise the distance.
#pragma once

#include "platform/geometry/matrix3d.h"
#include "platform/geometry/plane.h"
#include "platform/kernel/entity.h"
#include "platform/model/browser/browser_collector.h"
#include "platform/model/core/constraint.h"
#include "platform/model/states/state.h"

class QoxFeature;
class QoxMatchedFace;
class QoxPlane;

// Names one set of a T-spline body, by the identifier under which the body keeps it.
class QoxTSplineEntity final : public QoxState {
  ZMO_CLASS(QoxTSplineEntity, QoxState);

 public:
  // The values are the state's flags that tell them.
  enum EntityType : uint32_t {
    kVertices = 0x1000000,
    kEdges = 0x2000000,
    kFaces = 0x4000000,
    kBody = 0x10000000,
  };

  QoxTSplineEntity(const ZmoRef<QoxFragment>& fragment, const WyxGUID& set, EntityType type);

  EntityType GetEntityType() const;
  const WyxGUID& GetGuid() const { return set_; }

 private:
  QoxTSplineEntity() = default;
  void Fields(ZmoFields& f);

  WyxGUID set_{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

class QoxTSplineMiniDistanceConstraint final : public QoxDirectedConstraint {
  ZMO_CLASS(QoxTSplineMiniDistanceConstraint, QoxDirectedConstraint);

 public:
  QoxTSplineMiniDistanceConstraint(const ZmoRef<QoxFragment>& fragment,
                                   const ZmoRef<QoxFeature>& feature);

  void SetPlane(const ZmoRef<QoxPlane>& plane) { plane_ = plane; }
  void SetFace(const ZmoRef<QoxMatchedFace>& face) { face_ = face; }
  void SetTSEntity(const ZmoRef<QoxTSplineEntity>& entity) { entity_ = entity; }
  ZmoRef<QoxPlane> GetPlane() const { return plane_; }
  ZmoRef<QoxMatchedFace> GetFace() const { return face_; }
  ZmoRef<QoxFeature> GetFeature() const { return feature_; }
  ZmoRef<QoxTSplineEntity> GetTSEntity() const { return entity_; }
  void SetTextCenter(const ZuGePoint3d& centre) { text_centre_ = centre; }
  const ZuGePoint3d& GetTextCenter() const { return text_centre_; }

  // The plane of the face when one is set, whether or not it is planar; else the work plane's.
  bool GetPlane(ZuGePlane& plane) const;
  // The kernel body that holds the entity: `body`, or else the feature's input.
  bool GetTSBody(ObxBODY& body) const;

  void MakeDefaultBrowserLabel() override;
  // Show or hide it in the scene, and tell the listeners ahead of the change when it is one.
  void SetVisible() override;
  void SetInvisible() override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  WyxResult Compute(QoxComputeContext* context) override;

 private:
  QoxTSplineMiniDistanceConstraint() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxFeature> feature_;
  ZmoRef<QoxPlane> plane_;
  ZmoRef<QoxMatchedFace> face_;
  ZmoRef<QoxTSplineEntity> entity_;
  ZuGePoint3d text_centre_;
};

// Gathers a feature's minimum-distance constraints in the browser.
class QoxTSplineMiniDistanceFolder final : public QoxBrowserCollector {
  ZMO_CLASS(QoxTSplineMiniDistanceFolder, QoxBrowserCollector);

 public:
  QoxTSplineMiniDistanceFolder(const ZmoRef<QoxFragment>& fragment,
                               const ZmoRef<QoxFeature>& feature);

  ZmoRef<QoxFeature> GetFeature() const { return feature_; }
  void MakeDefaultBrowserLabel() override;
  // Its constraints' health is theirs: the folder reports none, and is not suppressed by itself.
  uint32_t GetInputHealthStatus() const override { return 0; }
  bool CanBeSuppressed() const override { return false; }
  void GetDependents(QoxDependencies& dependents) const override;

 private:
  QoxTSplineMiniDistanceFolder() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxFeature> feature_;
};

namespace TSxMiniDistanceUtil {

// The point of the plane and the point of the entity that lie closest together. False, with the
// points untouched, when the constraint has no plane or no entity, or the entity holds nothing.
bool ComputeLinearPosition(const ZmoRef<QoxTSplineMiniDistanceConstraint>& constraint,
                           const ObxBODY& body, ZuGePoint3d& plane_point,
                           ZuGePoint3d& entity_point);

// The plane through `point` that holds the first axis of the constraint's plane and stands across
// it, with that plane's second axis as its normal: where the distance is shown. False, with the
// plane untouched, when the constraint has no plane.
bool GetAnchorPlane(const ZmoRef<QoxTSplineMiniDistanceConstraint>& constraint,
                    const ZuGePoint3d& point, ZuGePlane& plane);
// The same through the point of the entity that ComputeLinearPosition finds in the body.
bool GetAnchorPlane(const ZmoRef<QoxTSplineMiniDistanceConstraint>& constraint, const ObxBODY& body,
                    ZuGePlane& plane);
// Takes the plane's own coordinates (x along its first axis, y along its second) to the world's.
ZuGeMatrix3d GetTransformFromPlaneToWorld(const ZuGePlane& plane);
inline ZuGeMatrix3d GetLocalToWorldXForm(const ZuGePlane& plane) {
  return GetTransformFromPlaneToWorld(plane);
}

}  // namespace TSxMiniDistanceUtil
