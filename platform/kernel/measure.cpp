#include "platform/kernel/measure.h"

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include "platform/kernel/internal/body_value.h"
#include "platform/kernel/internal/box_memory.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/solid_maker.h"

namespace obx {
namespace {

using namespace internal;

constexpr double kRelativeError = 1e-8;

double VolumeOf(const TopoDS_Shape& shape) {
  double volume = 0;
  for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) {
    GProp_GProps properties;
    BRepGProp::VolumeProperties(solid.Current(), properties, kRelativeError);
    volume += properties.Mass();
  }
  return volume;
}

double AreaOf(const TopoDS_Shape& shape) {
  GProp_GProps properties;
  BRepGProp::SurfaceProperties(shape, properties, kRelativeError);
  return properties.Mass();
}

// A body keeps its figures with its shape, which all its copies share and which its placement, a
// rigid move, leaves as they are; so a part that is placed many times, or shown after an update or
// from its file, is measured once.
double Measured(const ObxENTITY& entity, ShapeTable::Figure figure,
                double (*measure)(const TopoDS_Shape&), ObxMeasuring measuring) {
  if (!entity) return 0;
  return GuardedOr(0.0, [&] {
    if (is_BODY(entity) && measuring == ObxMeasuring::kKept)
      if (const BodyValue* value = ValueOf(entity)) return value->table->FigureOf(figure, measure);
    return measure(ShapeOf(entity));
  });
}

double IsValid(const TopoDS_Shape& shape) { return BRepCheck_Analyzer(shape).IsValid() ? 1 : 0; }

}  // namespace

double get_volume(const ObxENTITY& entity, ObxMeasuring measuring) {
  return Measured(entity, ShapeTable::kVolume, VolumeOf, measuring);
}

double get_area(const ObxENTITY& entity, ObxMeasuring measuring) {
  return Measured(entity, ShapeTable::kArea, AreaOf, measuring);
}

ObxKeptFigures get_kept_figures(const ObxBODY& body) {
  const BodyValue* value = PeekValue(body);
  if (!value) return {};
  const ShapeTable::Figures known = value->table->KnownFigures();
  const std::optional<double>& valid = known[ShapeTable::kValid];
  return {known[ShapeTable::kVolume], known[ShapeTable::kArea],
          valid ? std::optional<bool>(*valid == 1) : std::nullopt};
}

BBox get_entity_box(const ObxENTITY& entity) {
  if (!entity) return {};
  return GuardedOr(BBox(), [&]() -> BBox {
    constexpr bool kUseMesh = false, kUseTolerances = false;
    Bnd_Box box = RememberedBox(ShapeOf(entity), [](const TopoDS_Shape& shape) {
      Bnd_Box measured;
      BRepBndLib::AddOptimal(shape, measured, kUseMesh, kUseTolerances);
      return measured;
    });
    if (box.IsVoid()) return {};
    box.SetGap(0);
    const gp_Pnt low = box.CornerMin(), high = box.CornerMax();
    return {{low.X(), low.Y(), low.Z()}, {high.X(), high.Y(), high.Z()}};
  });
}

bool is_valid_body(const ObxBODY& body, ObxMeasuring measuring) {
  return body && Measured(body, ShapeTable::kValid, IsValid, measuring) == 1;
}

bool has_outward_solids(const ObxBODY& body) {
  return body && GuardedOr(false, [&] {
           for (TopExp_Explorer solid(ShapeOf(body), TopAbs_SOLID); solid.More(); solid.Next())
             if (!IsOutwardSolid(solid.Current())) return false;
           return true;
         });
}

}  // namespace obx
