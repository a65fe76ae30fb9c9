// A direction as a state: the normal of a sketch, the pull of a taper.
#pragma once

#include "platform/geometry/vector3d.h"
#include "platform/model/states/state.h"

class QoxVector3 : public QoxState {
  ZMO_CLASS(QoxVector3, QoxState);

 public:
  explicit QoxVector3(const ZmoRef<QoxFragment>& fragment, const ZuGeVector3d& vector = {})
      : QoxState(fragment), vector_(vector) {}

  const ZuGeVector3d& GetVector() const { return vector_; }
  void SetVector(const ZuGeVector3d& vector);

 private:
  QoxVector3() = default;
  void Fields(ZmoFields& f);

  ZuGeVector3d vector_;
};
