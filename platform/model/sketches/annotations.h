// Pictures and texts in a planar sketch. Each is held in place by a frame of four sketch lines.
#pragma once

#include <string>

#include "platform/model/sketches/line2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/states/state_set.h"

class QoxString;

class QoxPicture : public QoxState {
  ZMO_CLASS(QoxPicture, QoxState);

 public:
  QoxPicture(const ZmoRef<QoxPlanarSketch>& sketch, std::wstring image_file);

  const ZmoRef<QoxPlanarSketch>& GetSketch() const { return sketch_; }
  const std::wstring& GetImageFile() const { return image_file_; }

 private:
  QoxPicture() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxPlanarSketch> sketch_;
  std::wstring image_file_;
};

class QoxPictureSet : public QoxStateSet {
  ZMO_CLASS(QoxPictureSet, QoxStateSet);

 public:
  explicit QoxPictureSet(const ZmoRef<QoxFragment>& fragment, QoxStates pictures = {})
      : QoxStateSet(fragment, std::move(pictures)) {}

  std::vector<ZmoRef<QoxPicture>> GetPictures() const { return GetMembersOf<QoxPicture>(); }

 private:
  QoxPictureSet() = default;
};

// What it frames depends on it, and it depends on the lines, their corners and the sketch.
class QoxFrameConstraint : public QoxDirectedConstraint {
  ZMO_CLASS(QoxFrameConstraint, QoxDirectedConstraint);

 public:
  using Lines = std::vector<ZmoRef<QoxLine2>>;

  // The sketch holds the constraint and what it frames.
  QoxFrameConstraint(const ZmoRef<QoxPlanarSketch>& sketch, const ZmoRef<QoxState>& framed,
                     Lines lines);

  // Null for a state that is in no sketch.
  static ZmoRef<QoxFrameConstraint> Of(const ZmoRef<QoxState>& framed);
  const ZmoRef<QoxPlanarSketch>& GetSketch() const { return sketch_; }
  Lines GetLines() const { return QoxUses::Live(lines_); }

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 protected:
  QoxFrameConstraint() = default;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxPlanarSketch> sketch_;
  ZmoRef<QoxState> framed_;
  Lines lines_;
};

class QoxPictureFrameConstraint : public QoxFrameConstraint {
  ZMO_CLASS(QoxPictureFrameConstraint, QoxFrameConstraint);

 public:
  using QoxFrameConstraint::QoxFrameConstraint;

 private:
  QoxPictureFrameConstraint() = default;
};

class QoxTextPointConstraint : public QoxFrameConstraint {
  ZMO_CLASS(QoxTextPointConstraint, QoxFrameConstraint);

 public:
  using QoxFrameConstraint::QoxFrameConstraint;

 private:
  QoxTextPointConstraint() = default;
};

namespace QoxSketchUtil {

// Both frame it by a rectangle of construction lines between two opposite corners.
ZmoRef<QoxPicture> AddPicture(const ZmoRef<QoxPlanarSketch>& sketch, std::wstring image_file,
                              const ZuGePoint2d& low, const ZuGePoint2d& high);
ZmoRef<QoxString> AddText(const ZmoRef<QoxPlanarSketch>& sketch, std::wstring text,
                          const ZuGePoint2d& low, const ZuGePoint2d& high);

}  // namespace QoxSketchUtil
