// What derived parts of the earlier architecture kept of each sketch they derived: the derived
// sketch, how it was mirrored and the checksum of the source. The key builder of the sketch holds
// this today; documents of those releases still store the records.
#pragma once

#include <cstdint>

#include "platform/model/core/node.h"

class QoxDerivedSketchInfo : public QoxObject {
  ZMO_CLASS(QoxDerivedSketchInfo, QoxObject);

 public:
  QoxDerivedSketchInfo(const ZmoRef<QoxNode>& sketch, int32_t sketch_type, uint32_t check_sum)
      : sketch_(sketch), sketch_type_(sketch_type), source_check_sum_(check_sum) {}

  const ZmoRef<QoxNode>& GetSketch() const { return sketch_; }
  int32_t GetSketchType() const { return sketch_type_; }
  uint32_t GetSourceCheckSum() const { return source_check_sum_; }

 private:
  QoxDerivedSketchInfo() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxNode> sketch_;
  int32_t sketch_type_ = 0;
  uint32_t source_check_sum_ = 0;
};
