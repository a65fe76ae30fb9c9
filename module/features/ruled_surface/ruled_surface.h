// The ruled-surface feature: a surface body of strips that rule out from edges of the part, against
// one of the faces at each edge; or of a wire swept along a direction, at an angle.
#pragma once

#include "module/features/ruled_surface/edge_face_sets.h"
#include "module/features/ruled_surface/ruled_surface_util.h"
#include "platform/geometry/vector3d.h"
#include "platform/model/compute/preview_packet.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

class QoxWire;

class QoxRuledSurface {
 public:
  static constexpr WyxGUID g_guid{"{88650F0B-EDF7-4D31-BAB0-C655A97B672C}"};

  // With QoxRuledSurfaceType::kVector, kExtrudedWire sweeps the wire instead of edges.
  enum SweepType : int32_t { kEdges = 0, kExtrudedWire = 1 };

  enum State {
    kSweepEdges,    // QoxEdgeSet, for the host
    kEdgeFaceSets,  // QoxEdgeFaceSetSet
    kType,          // QoxRuledSurfaceTypeEnum
    kDistance,      // QoxReal
    kReverse,       // QoxBool
    kHostFlag5,     // QoxBool, for the host
    kHostFlag6,     // QoxBool, for the host
    kDirection,     // QoxVector3
    kNamedBodies,   // QoxBodyStateSet whose generated names the strips take on
    kChainMode,     // QoxBool: each edge brings the edges that run on from it
    kResult,        // QoxBody
    kWire,          // QoxWire
    kSweepType,     // QoxInt, a SweepType
    kAngle,         // QoxReal; null in old features
  };
};

class QoxRuledSurfacePreviewPacket : public QoxFeaturePreviewPacket {
 public:
  double GetDistance() const { return distance_; }
  void SetDistance(const double& distance) { distance_ = distance; }
  bool GetIsReverse() const { return reverse_; }
  void SetIsReverse(const bool& reverse) { reverse_ = reverse; }
  const QoxEdgeFaceMap& GetEdgeFaceMap() const { return edge_faces_; }
  void SetEdgeFaceMap(const QoxEdgeFaceMap& map) { edge_faces_ = map; }
  const ZuGeVector3d& GetSweepDirection() const { return direction_; }
  void SetSweepDirection(const ZuGeVector3d& direction) { direction_ = direction; }
  const std::vector<ObxEDGE>& GetSweepEdges() const { return sweep_edges_; }
  void SetSweepEdges(const std::vector<ObxEDGE>& edges) { sweep_edges_ = edges; }
  QoxRuledSurfaceType GetRuledSurfaceType() const { return type_; }
  void SetRuledSurfaceType(QoxRuledSurfaceType type) { type_ = type; }
  bool GetChainMode() const { return chain_mode_; }
  void SetChainMode(bool chain_mode) { chain_mode_ = chain_mode; }
  QoxRuledSurface::SweepType GetRuledSurfaceSweepType() const { return sweep_type_; }
  void SetRuledSurfaceSweepType(QoxRuledSurface::SweepType type) { sweep_type_ = type; }
  const ZmoRef<QoxWire>& GetWire() const { return wire_; }
  void SetWire(const ZmoRef<QoxWire>& wire) { wire_ = wire; }
  double GetAngle() const { return angle_; }
  void SetAngle(double angle) { angle_ = angle; }

 private:
  double distance_ = 0;
  bool reverse_ = false;
  QoxEdgeFaceMap edge_faces_;
  ZuGeVector3d direction_;
  std::vector<ObxEDGE> sweep_edges_;
  QoxRuledSurfaceType type_ = QoxRuledSurfaceType::kNormal;
  bool chain_mode_ = false;
  QoxRuledSurface::SweepType sweep_type_ = QoxRuledSurface::kEdges;
  ZmoRef<QoxWire> wire_;
  double angle_ = 0;
};

ZmoRef<QoxTemplate> QoxRuledSurfaceTemplateBuilder(ZmoSegment* segment);
WyxResult QoxRuledSurfaceComputer(QoxComputeContext* context, QoxStates& states);
bool QoxRuledSurfaceStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceRuledSurface final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceRuledSurface();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  void GetInputBodies(const Feature& feature, Bodies& bodies) const override;
};
