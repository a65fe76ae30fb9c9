// The values of a rib while the user is still choosing them.
#pragma once

#include <string>
#include <vector>

#include "platform/model/compute/preview_packet.h"
#include "platform/model/profiles/open_profile.h"
#include "platform/model/sketches/point2.h"
#include "platform/model/states/termination_enum.h"

// The profile's depth and flip, the sketch, the selected body and the wish to skip the boolean are
// for the host: the compute does not read them.
class QoxRibPreviewPacket : public QoxFeaturePreviewPacket {
 public:
  // The depth is text, unlike the plain numbers for the other sizes, and comes back just as it was
  // set: nothing here parses it.
  const std::wstring& GetProfileDepth() const { return profile_depth_; }
  void SetProfileDepth(const std::wstring& value) { profile_depth_ = value; }
  bool GetProfileFlipped() const { return profile_flipped_; }
  void SetProfileFlipped(bool value) { profile_flipped_ = value; }
  double GetWidth() const { return width_; }
  // Stores the value as given, like the other setters: zero and negative sizes are not turned away
  // here.
  void SetWidth(double value) { width_ = value; }
  bool GetTwoWay() const { return two_way_; }
  void SetTwoWay(bool value) { two_way_ = value; }
  bool GetReverse() const { return reverse_; }
  void SetReverse(bool value) { reverse_ = value; }
  bool GetNormalToPlane() const { return normal_to_plane_; }
  void SetNormalToPlane(bool value) { normal_to_plane_ = value; }
  bool GetExtendProfile() const { return extend_profile_; }
  void SetExtendProfile(bool value) { extend_profile_ = value; }
  QoxTermination GetTerminationType() const { return termination_; }
  void SetTerminationType(QoxTermination value) { termination_ = value; }
  double GetDistance() const { return distance_; }
  void SetDistance(double value) { distance_ = value; }
  // Hands out a reference to the member, so a caller that keeps it sees later calls of the setter
  // and must not outlive the packet.
  const ZmoRef<QoxOpenProfile>& GetProfile() const { return profile_; }
  void SetProfile(const ZmoRef<QoxOpenProfile>& value) { profile_ = value; }
  const ZmoRef<QoxPlanarSketch>& GetPlanarSketch() const { return sketch_; }
  void SetPlanarSketch(const ZmoRef<QoxPlanarSketch>& value) { sketch_ = value; }
  const ZuGeVector3d& GetDirectionVector() const { return direction_; }
  void SetDirectionVector(const ZuGeVector3d& value) { direction_ = value; }
  const ZmoRef<QoxBody>& GetSelectedBody() const { return selected_body_; }
  void SetSelectedBody(const ZmoRef<QoxBody>& value) { selected_body_ = value; }
  bool GetControlThickAtRoot() const { return hold_at_root_; }
  void SetControlThickAtRoot(bool value) { hold_at_root_ = value; }
  double GetTaper() const { return taper_; }
  void SetTaper(double value) { taper_ = value; }
  bool GetSkipBooleanForPreview() const { return skip_boolean_; }
  void SetSkipBooleanForPreview(bool value) { skip_boolean_ = value; }
  QoxImprintDirection GetImprintEnum() const { return imprint_; }
  void SetImprintEnum(QoxImprintDirection value) { imprint_ = value; }
  double GetPostDiameter() const { return post_diameter_; }
  void SetPostDiameter(double value) { post_diameter_ = value; }
  double GetPostOffset() const { return post_offset_; }
  void SetPostOffset(double value) { post_offset_ = value; }
  double GetPostDraftAngle() const { return post_draft_; }
  void SetPostDraftAngle(double value) { post_draft_ = value; }
  const std::vector<ZmoRef<QoxPoint2>>& GetPostCenters() const { return post_centers_; }
  // Appends without a look at what is there: a point added twice is listed twice, and an empty
  // reference is listed too.
  void AddPostCenter(const ZmoRef<QoxPoint2>& point) { post_centers_.push_back(point); }
  // AddPostCenter can only lengthen the list, so a host that sends a new choice of points has to
  // clear the old ones first.
  void ClearPostCenters() { post_centers_.clear(); }

 private:
  std::wstring profile_depth_ = L"0.1";
  bool profile_flipped_ = false;
  // A bare number without a unit. It is not the template's default either: RibTemplateBuilder
  // starts width and distance at 1.0 with kQoxCentimeter.
  double width_ = 0.1;
  bool two_way_ = true;
  bool reverse_ = false;
  bool normal_to_plane_ = false;
  // A new packet extends open ends, while RibStateUpgrade writes false into features stored before
  // this setting existed.
  bool extend_profile_ = true;
  // With kToNext, TrimRibToolBody also insists that the trimmed wall ends on the body, and fails
  // if it does not.
  QoxTermination termination_ = QoxTermination::kToNext;
  double distance_ = 0.1;
  // Empty until the host sets it, as are the sketch and the selected body.
  ZmoRef<QoxOpenProfile> profile_;
  ZmoRef<QoxPlanarSketch> sketch_;
  ZuGeVector3d direction_;
  ZmoRef<QoxBody> selected_body_;
  // Makes a difference only together with a taper: at taper 0 the wall is as thick at the sketch
  // as at the root.
  bool hold_at_root_ = false;
  double taper_ = 0;
  bool skip_boolean_ = false;
  QoxImprintDirection imprint_ = QoxImprintDirection::kNone;
  double post_diameter_ = 0.1;
  double post_offset_ = 0.1;
  double post_draft_ = 0;
  std::vector<ZmoRef<QoxPoint2>> post_centers_;
};
