#include "platform/storage/curve_fields.h"

#include "platform/storage/fields.h"

namespace {

template <class Nurb>
void NurbFields(ZmoFields& f, Nurb& curve) {
  int32_t degree = curve.degree();
  auto knots = curve.knots();
  auto poles = curve.controlPoints();
  auto weights = curve.weights();
  f(degree);
  f(knots);
  f(poles);
  f(weights);
  if (f.IsWriting() || f.Failed()) return;
  Nurb read(degree, std::move(knots), std::move(poles), std::move(weights));
  if (!read.isValid()) return f.Fail(L"A stored spline is malformed.");
  curve = std::move(read);
}

}  // namespace

void ZmoFieldsOf(ZmoFields& f, ZuGeNurbCurve2d& curve) { NurbFields(f, curve); }
void ZmoFieldsOf(ZmoFields& f, ZuGeNurbCurve3d& curve) { NurbFields(f, curve); }

void ZmoFieldsOf(ZmoFields& f, ZuGeEllipArc3d& arc) {
  ZuGeEllipArc3d::Definition definition = arc.definition();
  f(definition.center);
  f(definition.major);
  f(definition.minor);
  f(definition.angles.lower);
  f(definition.angles.upper);
  if (f.IsWriting() || f.Failed()) return;
  const double sweep = definition.angles.length();
  if (!(sweep > 0 && sweep < 2 * ZuGe::kTwoPi)) return f.Fail(L"A stored arc is malformed.");
  arc = ZuGeEllipArc3d(definition);
}
