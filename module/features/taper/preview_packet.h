// The values of a taper edge while the user is still choosing them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry/vector3d.h"
#include "platform/kernel/entity.h"
#include "platform/model/compute/preview_packet.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/profiles/wire_set.h"

// Carries the inputs of a taper edge between whoever sets them and the preview that reads them,
// without checking any of them or linking one to another. The getters return by value, so changing
// a returned face or edge list leaves the packet as it was until the matching setter is called. A
// ZmoRef member is copied as a reference, so the packet and its caller refer to the same plane,
// body or wire set.
class QoxTaperEdgePreviewPacket : public QoxFeaturePreviewPacket {
 public:
  using FaceVectors = std::vector<std::vector<ObxFACE>>;
  using EdgeVectors = std::vector<std::vector<ObxEDGE>>;

  ZuGeVector3d GetDraftVector() const { return draft_vector_; }
  void SetDraftVector(const ZuGeVector3d& vector) { draft_vector_ = vector; }
  FaceVectors GetFaceVectors() const { return faces_; }
  void SetFaceVectors(const FaceVectors& faces) { faces_ = faces; }
  EdgeVectors GetFixedEdges() const { return fixed_edges_; }
  void SetFixedEdges(const EdgeVectors& edges) { fixed_edges_ = edges; }
  double GetAngle() const { return angle_; }
  void SetAngle(const double& angle) { angle_ = angle; }
  double GetAngle2() const { return angle2_; }
  void SetAngle2(const double& angle) { angle2_ = angle; }
  // The numbers of the taper's choices.
  uint32_t GetTaperType() const { return taper_type_; }
  void SetTaperType(const uint32_t& type) { taper_type_ = type; }
  uint32_t GetFixedObjectType() const { return fixed_object_type_; }
  void SetFixedObjectType(const uint32_t& type) { fixed_object_type_ = type; }
  std::vector<ObxFACE> GetFixedFaceVec() const { return fixed_faces_; }
  void SetFixedFaceVec(const std::vector<ObxFACE>& faces) { fixed_faces_ = faces; }
  ZmoRef<QoxPlane> GetFixedPlane() const { return fixed_plane_; }
  void SetFixedPlane(const ZmoRef<QoxPlane>& plane) { fixed_plane_ = plane; }
  ZmoRef<QoxBody> GetSplitBody() const { return split_body_; }
  void SetSplitBody(const ZmoRef<QoxBody>& body) { split_body_ = body; }
  bool IsReblend() const { return reblend_; }
  void SetReblend(bool reblend) { reblend_ = reblend; }
  uint32_t GetSplitTool() const { return split_tool_; }
  void SetSplitTool(const uint32_t& tool) { split_tool_ = tool; }
  uint32_t GetDirection() const { return direction_; }
  void SetDirection(const uint32_t& direction) { direction_ = direction; }
  ZmoRef<QoxWireSet> GetPartingLineWireSet() const { return parting_line_; }
  void SetPartingLineWireSet(ZmoRef<QoxWireSet> wires) { parting_line_ = std::move(wires); }
  bool IsReverse() const { return reverse_; }
  void SetReverse(bool reverse) { reverse_ = reverse; }
  bool IsMaterialAdd() const { return material_add_; }
  void SetMaterialAdd(bool material_add) { material_add_ = material_add; }
  bool IsAbsoluteDraftAngle() const { return absolute_angle_; }
  void SetAbsoluteDraftAngle(bool absolute) { absolute_angle_ = absolute; }

 private:
  ZuGeVector3d draft_vector_;
  // Lists of faces, kept nested as they were handed in: {{a, b}, {c}} comes back as two lists, not
  // as three faces.
  FaceVectors faces_;
  EdgeVectors fixed_edges_;
  // Both angles start at 0 and are stored as given. No range is checked here, so a reader must not
  // take a value for an allowed taper.
  double angle_ = 0;
  double angle2_ = 0;
  uint32_t taper_type_ = 0;
  uint32_t fixed_object_type_ = 0;
  std::vector<ObxFACE> fixed_faces_;
  ZmoRef<QoxPlane> fixed_plane_;
  ZmoRef<QoxBody> split_body_;
  bool reblend_ = false;
  uint32_t split_tool_ = 0;
  uint32_t direction_ = 0;
  // The setter takes its reference by value and moves it in, so a caller that passes a temporary
  // pays for no extra copy.
  ZmoRef<QoxWireSet> parting_line_;
  bool reverse_ = false;
  bool material_add_ = false;
  // The one flag that starts as true: a packet whose SetAbsoluteDraftAngle is not called reports
  // an absolute angle.
  bool absolute_angle_ = true;
};
