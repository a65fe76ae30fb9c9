// A sketch whose geometry lies in model space.
#pragma once

#include "platform/model/geometry/geometry3.h"
#include "platform/model/sketches/sketch.h"

class QoxSketch3d : public QoxSketch {
  ZMO_CLASS(QoxSketch3d, QoxSketch);

 public:
  explicit QoxSketch3d(const ZmoRef<QoxFragment>& fragment) : QoxSketch(fragment) {}

  // The geometry learns of its sketch. Adding it again does nothing.
  void AddGeometry(const ZmoRef<QoxGeometry3>& geometry);
  // Makes geometry from the arguments that follow the fragment in its constructor, and adds it.
  template <class T, class... Arguments>
  ZmoRef<T> NewGeometry(Arguments&&... arguments) {
    const auto geometry = Zmo::New<T>(this, GetFragment(), std::forward<Arguments>(arguments)...);
    AddGeometry(geometry);
    return geometry;
  }

  void MakeDefaultBrowserLabel() override { MakeNumberedLabel(L"3D Sketch"); }

 private:
  QoxSketch3d() = default;
};
