// The input of a T-spline feature: a body of the T-spline environment, whose kernel bodies are the
// T-spline bodies that the feature carries into the part.
#pragma once

#include "platform/model/bodies/body.h"

class QoxTSplineInputBody final : public QoxMultiBody {
  ZMO_CLASS(QoxTSplineInputBody, QoxMultiBody);

 public:
  explicit QoxTSplineInputBody(const ZmoRef<QoxFragment>& fragment,
                               Gyx::BodyType type = Gyx::BodyType::kSurface)
      : QoxMultiBody(fragment, type) {}

  bool IsTSpline() const override { return true; }

 private:
  QoxTSplineInputBody() = default;
};
