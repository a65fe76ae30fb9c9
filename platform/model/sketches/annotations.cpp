#include "platform/model/sketches/annotations.h"

#include "platform/model/core/fragment.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/states/simple_states.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPicture, "{FD1C3C3E-1CB8-4741-92B6-1D5AC83D999F}");
ZMO_DEFINE(QoxPictureSet, "{468482FD-AC33-4EAB-8D0B-5438B7C9FB75}");
ZMO_DEFINE(QoxFrameConstraint, "{87F4F40C-0215-4DC8-8883-A3FA7E3B8B25}");
ZMO_DEFINE(QoxPictureFrameConstraint, "{5D011DA6-A7C1-4829-9F6D-CB87D738DC9A}");
ZMO_DEFINE(QoxTextPointConstraint, "{739C33FD-E654-4713-B9BC-F2481F6A0E19}");

namespace {

QoxFrameConstraint::Lines AddFrame(const ZmoRef<QoxPlanarSketch>& sketch, const ZuGePoint2d& low,
                                   const ZuGePoint2d& high) {
  auto lines = QoxSketchUtil::AddRectangle(sketch, low, high);
  for (const auto& line : lines) line->SetFlag(QoxGeomFlag::kConstruction);
  return lines;
}

}  // namespace

QoxPicture::QoxPicture(const ZmoRef<QoxPlanarSketch>& sketch, std::wstring image_file)
    : QoxState(sketch->GetFragment()), sketch_(sketch), image_file_(std::move(image_file)) {}

void QoxPicture::Fields(ZmoFields& f) {
  f(sketch_);
  f(image_file_);
}

QoxFrameConstraint::QoxFrameConstraint(const ZmoRef<QoxPlanarSketch>& sketch,
                                       const ZmoRef<QoxState>& framed, Lines lines)
    : QoxDirectedConstraint(sketch->GetFragment()),
      sketch_(sketch),
      framed_(framed),
      lines_(std::move(lines)) {
  sketch->AddNode(framed);
  sketch->AddNode(this);
}

void QoxFrameConstraint::Fields(ZmoFields& f) {
  f(sketch_);
  f(framed_);
  f(lines_);
}

ZmoRef<QoxFrameConstraint> QoxFrameConstraint::Of(const ZmoRef<QoxState>& framed) {
  if (!framed || !framed->GetFragment()) return {};
  return framed->GetFragment()->GetImmediateKindOfPredecessor<QoxFrameConstraint>(framed);
}

void QoxFrameConstraint::GetDependencies(QoxDependencies& dependencies) const {
  for (const auto& line : GetLines()) {
    dependencies.Add(line);
    dependencies.Add(line.Peek()->GetStartPoint());
  }
  dependencies.Add(sketch_);
}

void QoxFrameConstraint::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(framed_);
}

ZmoRef<QoxPicture> QoxSketchUtil::AddPicture(const ZmoRef<QoxPlanarSketch>& sketch,
                                             std::wstring image_file, const ZuGePoint2d& low,
                                             const ZuGePoint2d& high) {
  const auto picture = Zmo::New<QoxPicture>(sketch, sketch, std::move(image_file));
  Zmo::New<QoxPictureFrameConstraint>(sketch, sketch, picture, AddFrame(sketch, low, high));
  return picture;
}

ZmoRef<QoxString> QoxSketchUtil::AddText(const ZmoRef<QoxPlanarSketch>& sketch, std::wstring text,
                                         const ZuGePoint2d& low, const ZuGePoint2d& high) {
  const auto string = Zmo::New<QoxString>(sketch, sketch->GetFragment(), std::move(text));
  Zmo::New<QoxTextPointConstraint>(sketch, sketch, string, AddFrame(sketch, low, high));
  return string;
}
