/*
 * Turns the typed thread sizes into the numbers of an FqxThreadInfo, and stores the attribute's
 * fields.
 */
#include "platform/model/features/thread_attribute.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxThreadAttribute, "{3B38C0D3-5BCF-4D8F-AB95-2E22BA15EBAA}");

std::optional<FqxThreadInfo> QoxThreadAttribute::MakeThreadInfo() const {
  if (designation_.empty()) return std::nullopt;
  FqxThreadInfo info{.designation = designation_};
  // A size that doesn't convert counts like one that reads 0: a major diameter of 0 with a basic
  // one of 10 gives 10.
  const auto size = [&](Size which, Size otherwise) {
    double value = 0;
    if (!FqxThreadUtil::ConvertWyxString16ToDouble(sizes_[which], inch_, value) || value == 0)
      (void)FqxThreadUtil::ConvertWyxString16ToDouble(sizes_[otherwise], inch_, value);
    return value;
  };
  info.size1 = size(kMajorDiameter, kBasicMajorDiameter);
  info.size2 = size(kMinorDiameter, kMinorDiameter);
  return info;
}

void QoxThreadAttribute::Fields(ZmoFields& f) {
  f(designation_);
  // Stored by position, so the order of Size is part of the stored form.
  for (std::wstring& size : sizes_) f(size);
  f(inch_);
  f(tapered_);
  f(right_handed_);
}
