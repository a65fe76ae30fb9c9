// The values of a thicken while the user is still choosing them.
#pragma once

#include <vector>

#include "module/features/thicken/thicken.h"
#include "platform/model/bodies/body.h"
#include "platform/model/compute/preview_packet.h"

// Plain storage for the choices: setters store what they are given and change no other field, so
// related values, such as the quilt flag, the quilt body and its distance, have to be set
// separately. Nothing is computed or checked here.
class QoxThickenPreviewPacket : public QoxFeaturePreviewPacket {
 public:
  // The number of a QoxOperation.
  int32_t GetOperationType() const { return operation_; }
  // Takes the plain number and stores it without converting it to a QoxOperation.
  void SetOperationType(const int32_t& operation) { operation_ = operation; }
  bool GetIsReverse() const { return reverse_; }
  void SetIsReverse(bool reverse) { reverse_ = reverse; }
  // Reads the value stored by SetIsTwoWay; the two names are spelled differently, so a search for
  // one misses the other.
  bool GetIsTowWay() const { return two_way_; }
  void SetIsTwoWay(bool two_way) { two_way_ = two_way; }
  bool GetIsAutoFaceChain() const { return auto_face_chain_; }
  void SetIsAutoFaceChain(bool chain) { auto_face_chain_ = chain; }
  bool GetIsQuiltBody() const { return quilt_mode_; }
  // This is only the mode flag; the body itself goes through SetQuiltBody.
  void SetIsQuiltBody(bool quilt) { quilt_mode_ = quilt; }
  double GetQuiltOffsetVal() const { return quilt_distance_; }
  void SetQuiltOffsetVal(const double& distance) { quilt_distance_ = distance; }
  bool GetIsVerticalFaces() const { return vertical_faces_; }
  void SetIsVerticalFaces(bool vertical) { vertical_faces_ = vertical; }
  // Kept for the host; the compute takes its faces from the face/offset list.
  std::vector<ObxFACE> GetOverrideFaces() const { return override_faces_; }
  void SetOverrideFaces(const std::vector<ObxFACE>& faces) { override_faces_ = faces; }
  ZmoRef<QoxBody> GetQuiltBody() const { return quilt_; }
  void SetQuiltBody(const ZmoRef<QoxBody>& quilt) { quilt_ = quilt; }
  double GetApproxOffsetTolerance() const { return approx_tolerance_; }
  void SetApproxOffsetTolerance(const double& tolerance) { approx_tolerance_ = tolerance; }
  int32_t GetApproxOffsetType() const { return approx_type_; }
  void SetApproxOffsetType(const int32_t& type) { approx_type_ = type; }
  int32_t GetApproxOffsetComputeType() const { return approx_compute_type_; }
  void SetApproxOffsetComputeType(const int32_t& type) { approx_compute_type_ = type; }
  bool GetIsAutomaticBlending() const { return auto_blend_; }
  void SetIsAutomaticBlending(bool blend) { auto_blend_ = blend; }
  bool GetIsReblend() const { return reblend_; }
  void SetIsReblend(bool reblend) { reblend_ = reblend; }
  QoxThickenFaceOffsetList GetFaceOffsetPairList() const { return face_offsets_; }
  // Takes the list by value and moves it in, so a caller that is done with its list can move it
  // too. The getter returns a copy: to change one pair, get the list, edit it and set it again.
  void SetFaceOffsetPairList(QoxThickenFaceOffsetList list) { face_offsets_ = std::move(list); }
  // Where an offset surface goes.
  ZmoRef<QoxBody> GetOutputSurfaceBody() const { return output_; }
  void SetOutputSurfaceBody(const ZmoRef<QoxBody>& output) { output_ = output; }
  QoxThicken::EThickenValueType GetThickenValueType() const { return value_type_; }
  void SetThickenValueType(QoxThicken::EThickenValueType type) { value_type_ = type; }

 private:
  int32_t operation_ = 0;
  bool reverse_ = false;
  bool two_way_ = false;
  bool auto_face_chain_ = false;
  bool quilt_mode_ = false;
  double quilt_distance_ = 0;
  bool vertical_faces_ = false;
  std::vector<ObxFACE> override_faces_;
  ZmoRef<QoxBody> quilt_;
  // Starts at 0, unlike the 10.0 that the state upgrade in thicken.cpp gives to older features.
  double approx_tolerance_ = 0;
  int32_t approx_type_ = 0;
  int32_t approx_compute_type_ = 0;
  // The only flag here that starts as true. Older features upgraded without this state get false
  // instead, so the two defaults differ.
  bool auto_blend_ = true;
  bool reblend_ = false;
  QoxThickenFaceOffsetList face_offsets_;
  ZmoRef<QoxBody> output_;
  // Until a caller picks another type, the value counts as an offset distance and not as a
  // cylinder's size.
  QoxThicken::EThickenValueType value_type_ = QoxThicken::EThickenValueType::kDistance;
};
