// Two marks that derived objects of older documents carry. Nothing makes them now: loading finds
// them, and the upgrade of such a document turns them into fields of the key builders.
#pragma once

#include <cstdint>

#include "platform/model/core/attribute.h"

// The object was derived only because another derived object depends on it.
class QoxDeriveHelperAttribute : public QoxAttribute {
  ZMO_CLASS(QoxDeriveHelperAttribute, QoxAttribute);

 public:
  explicit QoxDeriveHelperAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

 private:
  QoxDeriveHelperAttribute() = default;
  void Fields(ZmoFields& f);
};

// On a derived 3-D sketch: the checksum of the source sketch that it was derived from.
class QoxSketch3dSourceCheckSumAttribute : public QoxAttribute {
  ZMO_CLASS(QoxSketch3dSourceCheckSumAttribute, QoxAttribute);

 public:
  QoxSketch3dSourceCheckSumAttribute(const ZmoRef<QoxObject>& owner, uint32_t sum)
      : QoxAttribute(owner), check_sum_(sum) {}

  uint32_t GetCheckSum() const { return check_sum_; }
  void SetCheckSum(uint32_t sum) { check_sum_ = sum; }

 private:
  QoxSketch3dSourceCheckSumAttribute() = default;
  void Fields(ZmoFields& f);

  uint32_t check_sum_ = 0;
};
