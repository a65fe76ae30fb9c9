// States that hold one of a few choices.
#pragma once

#include "platform/model/states/state.h"

// Each set of choices is a subclass, so that a template can ask for it.
class QoxEnum : public QoxState {
  ZMO_CLASS(QoxEnum, QoxState);

 public:
  int32_t GetValue() const { return value_; }
  // Like every setter of a state, this marks it edited when the value is new.
  void SetValue(int32_t value);
  void PassValue(const ZmoRef<QoxState>& target, QoxPassValueDirection direction) const override;

 protected:
  QoxEnum() = default;
  QoxEnum(const ZmoRef<QoxFragment>& fragment, int32_t value) : QoxState(fragment), value_(value) {}

 private:
  void Fields(ZmoFields& f);

  int32_t value_ = 0;
};

// A subclass whose choices are an enum: class QoxSideEnum : public QoxEnumOf<Side> with
// ZMO_CLASS(QoxSideEnum, QoxEnum).
template <typename Choice>
class QoxEnumOf : public QoxEnum {
 public:
  QoxEnumOf() = default;
  QoxEnumOf(const ZmoRef<QoxFragment>& fragment, Choice choice)
      : QoxEnum(fragment, static_cast<int32_t>(choice)) {}

  Choice Get() const { return static_cast<Choice>(GetValue()); }
  void Set(Choice choice) { SetValue(static_cast<int32_t>(choice)); }
};

enum class QoxOperation : int32_t {
  kNewBody = 1,
  kCut = 2,
  kJoin = 3,
  kIntersect = 4,
  kSurface = 5
};

class QoxOperationEnum : public QoxEnumOf<QoxOperation> {
  ZMO_CLASS(QoxOperationEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};
