/*
 * Keeps the constraints that belong to a pattern and makes each pattern dimension depend on its
 * pattern.
 */
#include "platform/model/sketches/patterns.h"

#include <algorithm>

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSketchPattern2, "{2D919313-06C0-4DC2-8483-73828BC806E7}");
ZMO_DEFINE(QoxPatternDim2, "{46C6ED96-931F-404D-BF58-9AE2D7D1F3C8}");

void QoxSketchPattern2::AddPatternConstraint(const ZmoRef<QoxSketchConstraint>& constraint) {
  // Null and repeated constraints leave before MarkEdited, so such a call does not mark the
  // pattern as changed.
  if (!constraint || std::ranges::count(constraints_, constraint)) return;
  constraints_.push_back(constraint);
  MarkEdited();
}

// A copy belongs to the pattern's copy, or to none.
void QoxSketchPattern2::Fields(ZmoFields& f) { f(constraints_, IfCloned{}); }

// The base gets an empty geometry list, because the dimension refers to its pattern instead.
QoxPatternDim2::QoxPatternDim2(const ZmoRef<QoxFragment>& fragment, Kind kind,
                               const ZmoRef<QoxSketchPattern2>& pattern,
                               const ZmoRef<QoxReal>& parameter)
    : QoxConstraint2(fragment, kind, {}, parameter), pattern_(pattern) {}

void QoxPatternDim2::Fields(ZmoFields& f) { f(pattern_, IfCloned{}); }

void QoxPatternDim2::GetDependencies(QoxDependencies& dependencies) const {
  // Calling the base first keeps the inputs that it reports; the pattern is added to them.
  QoxConstraint2::GetDependencies(dependencies);
  dependencies.Add(pattern_);
}
