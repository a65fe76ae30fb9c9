// Integration along a curve, for lengths and enclosed areas.
#pragma once

#include <span>
#include <utility>

namespace ZuGe {

// Five-point Gauss-Legendre quadrature of f over each span between consecutive parameters.
template <class Function>
double Integrate(std::span<const double> params, Function f) {
  constexpr std::pair<double, double> kNodesAndWeights[] = {
      {0, 0.5688888888888889},
      {-0.5384693101056831, 0.4786286704993665},
      {0.5384693101056831, 0.4786286704993665},
      {-0.9061798459386640, 0.2369268850561891},
      {0.9061798459386640, 0.2369268850561891}};
  double sum = 0;
  for (size_t i = 1; i < params.size(); ++i) {
    const double half = (params[i] - params[i - 1]) / 2;
    for (const auto& [node, weight] : kNodesAndWeights)
      sum += weight * half * f(params[i - 1] + half * (1 + node));
  }
  return sum;
}

}  // namespace ZuGe
