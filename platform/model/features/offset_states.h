// The states of features that offset faces.
#pragma once

#include "platform/kernel/offset_approximation.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/enum.h"

// On which side of the faces the material goes. The numbers are stored.
enum class QoxOffsetType : int32_t { kInward = 0, kOutward = 1, kBothWays = 2 };

class QoxShellTypeEnum : public QoxEnumOf<QoxOffsetType> {
  ZMO_CLASS(QoxShellTypeEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

// These two say how an offset may stray from the exact one where that cannot be made: the type is
// an ObxApproximation (none, mean, never too thin, never too thick), with a tolerance in percent of
// the thickness; the compute type 1 tries the approximation first.
class QoxApproxOffsetEnum : public QoxEnumOf<int32_t> {
  ZMO_CLASS(QoxApproxOffsetEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

// The approximation that those ask for, with the tolerance in percent.
inline ObxOffsetApproximation QoxOffsetApproximationOf(double tolerance, int32_t type,
                                                       int32_t compute_type) {
  constexpr double kPercent = 0.01;
  constexpr int32_t kApproximateFirst = 1;
  return {.kind = static_cast<ObxApproximation>(type),
          .tolerance = tolerance * kPercent,
          .at_once = compute_type == kApproximateFirst};
}

class QoxApproxOffsetComputeTypeEnum : public QoxEnumOf<int32_t> {
  ZMO_CLASS(QoxApproxOffsetComputeTypeEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

// Faces with a thickness of their own.
class QoxThicknessOverride : public QoxStateSet {
  ZMO_CLASS(QoxThicknessOverride, QoxStateSet);

 public:
  QoxThicknessOverride(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxFaceSet>& faces,
                       const ZmoRef<QoxReal>& thickness)
      : QoxStateSet(fragment, {faces, thickness}) {}

  ZmoRef<QoxFaceSet> GetFaceSet() const { return GetMembers().At<QoxFaceSet>(0); }
  ZmoRef<QoxReal> GetThickness() const { return GetMembers().At<QoxReal>(1); }

 private:
  QoxThicknessOverride() = default;
};

class QoxThicknessOverrideSet : public QoxStateSet {
  ZMO_CLASS(QoxThicknessOverrideSet, QoxStateSet);

 public:
  explicit QoxThicknessOverrideSet(const ZmoRef<QoxFragment>& fragment, QoxStates overrides = {})
      : QoxStateSet(fragment, std::move(overrides)) {}

  std::vector<ZmoRef<QoxThicknessOverride>> GetThicknessOverrides() const {
    return GetMembersOf<QoxThicknessOverride>();
  }

 private:
  QoxThicknessOverrideSet() = default;
};
