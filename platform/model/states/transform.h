// A state that holds a matrix.
#pragma once

#include "platform/geometry/matrix3d.h"
#include "platform/model/states/state_set.h"

class QoxTransform : public QoxState {
  ZMO_CLASS(QoxTransform, QoxState);

 public:
  explicit QoxTransform(const ZmoRef<QoxFragment>& fragment, const ZuGeMatrix3d& matrix = {})
      : QoxState(fragment), matrix_(matrix) {}

  const ZuGeMatrix3d& GetTransform() const { return matrix_; }
  void SetTransform(const ZuGeMatrix3d& matrix);
  // Only says that the matrix mirrors; it adds nothing to it.
  bool IsMirror() const { return mirror_; }
  void SetMirror(bool mirror);

 private:
  QoxTransform() = default;
  void Fields(ZmoFields& f);

  ZuGeMatrix3d matrix_;
  bool mirror_ = false;
};

// Transforms that are applied one after another.
class QoxTransformSet : public QoxStateSet {
  ZMO_CLASS(QoxTransformSet, QoxStateSet);

 public:
  explicit QoxTransformSet(const ZmoRef<QoxFragment>& fragment, QoxStates transforms = {})
      : QoxStateSet(fragment, std::move(transforms)) {}

  std::vector<ZmoRef<QoxTransform>> GetTransforms() const { return GetMembersOf<QoxTransform>(); }

 private:
  QoxTransformSet() = default;
};
