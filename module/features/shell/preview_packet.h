// The values of a shell while the user is still choosing them.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/model/compute/preview_packet.h"

// Carries a shell's values from the setters to ShellComputer, which reads them in place of the
// stored states. Nothing is checked here: enumerations travel as plain numbers and are cast when
// the request is built, so a setter must be given a number that the enumeration has.
class QoxShellPreviewPacket : public QoxFeaturePreviewPacket {
 public:
  // The number of a QoxOffsetType.
  uint32_t GetShellType() const { return shell_type_; }
  void SetShellType(uint32_t type) { shell_type_ = type; }
  std::vector<ObxFACE> GetRemovalFaces() const { return removal_faces_; }
  void SetRemovalFaces(const std::vector<ObxFACE>& faces) { removal_faces_ = faces; }
  std::vector<ObxFACE> GetOverrideFaces() const { return override_faces_; }
  void SetOverrideFaces(const std::vector<ObxFACE>& faces) { override_faces_ = faces; }
  // One for each override face.
  std::vector<double> GetOverrideThicknesses() const { return override_thicknesses_; }
  // Goes by index with the override faces. A list that is shorter than theirs makes the computer
  // refuse the inputs, while an empty one turns the overrides off.
  void SetOverrideThicknesses(const std::vector<double>& values) { override_thicknesses_ = values; }
  double GetDefaultThickness() const { return default_thickness_; }
  void SetDefaultThickness(double thickness) { default_thickness_ = thickness; }

  double GetApproxTolerance() const { return approx_tolerance_; }
  // A percentage of the thickness, as in the stored state: 10 means a tenth.
  void SetApproxTolerance(double tolerance) { approx_tolerance_ = tolerance; }
  uint32_t GetApproxOffsetType() const { return approx_type_; }
  void SetApproxOffsetType(uint32_t type) { approx_type_ = type; }
  uint32_t GetApproxOffsetComputeType() const { return approx_compute_type_; }
  // The computer asks only whether this is 1, which makes the kernel approximate at once.
  void SetApproxOffsetComputeType(uint32_t type) { approx_compute_type_ = type; }

 private:
  uint32_t shell_type_ = 0;
  std::vector<ObxFACE> removal_faces_;
  std::vector<ObxFACE> override_faces_;
  std::vector<double> override_thicknesses_;
  double default_thickness_ = 0;
  double approx_tolerance_ = 0;
  uint32_t approx_type_ = 0;
  uint32_t approx_compute_type_ = 0;
};
