// The fill/drain feature: adds to one body of the part the region that limit bodies and work planes
// close off, or takes it away.
#pragma once

#include "platform/kernel/fill_drain.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/state_set.h"
#include "platform/model/templates/template.h"

namespace QoxFillDrain {

inline constexpr WyxGUID g_guid{"{37F253E6-9921-4153-A49D-7BB7F8940E9B}"};

enum State {
  kLimits,   // QoxFillDrainLimitEntitySet
  kFill,     // QoxBool: fill, or drain
  kBody,     // QoxMatchedBody with exactly one body
  kOldFlag,  // QoxBool, made by the upgrade
};

inline constexpr uint32_t kTaggingKey = 370;

}  // namespace QoxFillDrain

class QoxFillDrainTypeEnum : public QoxEnumOf<ObxFillDrain::Side> {
  ZMO_CLASS(QoxFillDrainTypeEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

// One limit: a body or a work plane, and the side of it on which the region lies.
class QoxFillDrainLimitEntity : public QoxState {
  ZMO_CLASS(QoxFillDrainLimitEntity, QoxState);

 public:
  QoxFillDrainLimitEntity(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxState>& entity,
                          const ZmoRef<QoxFillDrainTypeEnum>& direction)
      : QoxState(fragment), entity_(entity), direction_(direction) {}

  const ZmoRef<QoxState>& GetEntity() const { return entity_; }
  const ZmoRef<QoxFillDrainTypeEnum>& GetDirection() const { return direction_; }
  bool IsNull() const override { return !entity_; }
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxFillDrainLimitEntity() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxState> entity_;
  ZmoRef<QoxFillDrainTypeEnum> direction_;
};

class QoxFillDrainLimitEntitySet : public QoxStateSet {
  ZMO_CLASS(QoxFillDrainLimitEntitySet, QoxStateSet);

 public:
  explicit QoxFillDrainLimitEntitySet(const ZmoRef<QoxFragment>& fragment)
      : QoxStateSet(fragment) {}

  int32_t GetSize() const { return static_cast<int32_t>(GetMembers().size()); }
  // Null for an index out of range, or an entry that was deleted.
  ZmoRef<QoxFillDrainLimitEntity> GetLimitEntity(int32_t index) const;
  ZmoRef<QoxFillDrainTypeEnum> GetDirectionEnum(int32_t index) const;
  void RemoveLimitEntity(const ZmoRef<QoxFillDrainLimitEntity>& entity);

 private:
  QoxFillDrainLimitEntitySet() = default;
};

ZmoRef<QoxTemplate> FillDrainTemplateBuilder(ZmoSegment* segment);
WyxResult FillDrainComputer(QoxComputeContext* context, QoxStates& states);
bool FillDrainStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceFillDrain final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceFillDrain();

  QoxFeatExtLib::OperationEnum GetFeatureOperation(const Feature& feature) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
