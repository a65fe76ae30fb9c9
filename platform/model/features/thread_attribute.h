// The thread that the user chose for a thread feature: its designation and sizes, as typed.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/model/core/attribute.h"
#include "platform/naming/thread_util.h"

class QoxThreadAttribute : public QoxAttribute {
  ZMO_CLASS(QoxThreadAttribute, QoxAttribute);

 public:
  // The sizes in the order in which a thread's fit is judged.
  enum Size {
    kMajorDiameter,
    kBasicMajorDiameter,  // stands in for the major diameter when that reads 0
    kMinorDiameter,
    kPitchDiameter,
    kBasicPitchDiameter,  // stands in for the pitch diameter
  };
  using Sizes = std::array<std::wstring, 5>;

  QoxThreadAttribute(const ZmoRef<QoxObject>& owner, std::wstring designation, Sizes sizes,
                     bool inch = false, bool tapered = false, bool right_handed = true)
      : QoxAttribute(owner),
        designation_(std::move(designation)),
        sizes_(std::move(sizes)),
        inch_(inch),
        tapered_(tapered),
        right_handed_(right_handed) {}

  bool isInchThread() const { return inch_; }
  const std::wstring& GetSize(Size size) const { return sizes_[size]; }
  // A tapered thread runs on cones as well, and has no fixed diameters to fit.
  bool IsTapered() const { return tapered_; }
  bool IsRightHanded() const { return right_handed_; }
  // None without a designation.
  std::optional<FqxThreadInfo> MakeThreadInfo() const;

 private:
  QoxThreadAttribute() = default;
  void Fields(ZmoFields& f);

  std::wstring designation_;
  Sizes sizes_;
  bool inch_ = false;
  bool tapered_ = false;
  bool right_handed_ = true;
};
