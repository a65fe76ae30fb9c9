/*
 * Links geometry and 3D sketch both ways, asking Holds only if the geometry named this sketch
 * beforehand.
 */
#include "platform/model/sketches/sketch3d.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSketch3d, "{CF5B3D3D-ED99-4AB9-920D-83CE2CB0DB63}");

void QoxSketch3d::AddGeometry(const ZmoRef<QoxGeometry3>& geometry) {
  const bool may_be_held = geometry->GetSketch3d() == ZmoRef(this);
  geometry->SetSketch3d(this);
  if (!may_be_held || !Holds(geometry)) Hold(geometry);
}
