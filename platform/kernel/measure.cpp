#include "platform/kernel/measure.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <OSD_Parallel.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/kernel/internal/body_value.h"
#include "platform/kernel/internal/box_memory.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/internal/stored_body.h"
#include "platform/kernel/internal/validity.h"

namespace obx {
namespace {

using namespace internal;

constexpr double kRelativeError = 1e-8;
// A shape of more faces is measured face by face on the kernel's threads.
constexpr size_t kFacesWorthThreads = 512;

// The kernel integrates every face on its own, to the error asked of each, and adds them up: here
// the faces are integrated on threads and added up in their order, so that the sum is the same
// whatever the threads.
template <typename Term, typename Measure>
double SummedOver(const std::vector<Term>& terms, Measure&& measure) {
  std::vector<double> figures(terms.size());
  std::atomic<bool> failed = false;
  OSD_Parallel::For(0, static_cast<int>(terms.size()), [&](int term) {
    if (failed.load(std::memory_order_relaxed)) return;
    if (!SurvivesOffThread([&] { figures[term] = measure(terms[term]); })) failed = true;
  });
  if (failed) throw Standard_Failure("a face was not measured");
  return std::accumulate(figures.begin(), figures.end(), 0.0);
}

std::vector<TopoDS_Shape> FacesOf(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    faces.push_back(face.Current());
  return faces;
}

double SolidVolume(const TopoDS_Shape& solid) {
  GProp_GProps properties;
  BRepGProp::VolumeProperties(solid, properties, kRelativeError);
  return properties.Mass();
}

// The face's share of the volume of its solid: of the space between the face and `apex`, which is
// the same point for every face of the solid.
double FaceVolume(const TopoDS_Face& face, const gp_Pnt& apex) {
  BRepGProp_Face surface(face);
  BRepGProp_Vinert integral;
  integral.SetLocation(apex);
  if (TopoDS_Iterator(face).More()) {
    BRepGProp_Domain domain(face);
    integral.Perform(surface, domain, kRelativeError);
  } else {
    integral.Perform(surface, kRelativeError);
  }
  return integral.Mass();
}

// Any point gives the same volume, but the terms, and so their rounding, are small about one amid
// the solid's vertices.
gp_Pnt MiddleOfVertices(const TopoDS_Shape& solid) {
  gp_XYZ sum;
  int count = 0;
  for (TopExp_Explorer vertex(solid, TopAbs_VERTEX); vertex.More(); vertex.Next(), ++count)
    sum += BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current())).XYZ();
  return count ? gp_Pnt(sum / count) : gp_Pnt();
}

double VolumeOf(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Shape> solids;
  size_t faces = 0;
  for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) {
    solids.push_back(solid.Current());
    for (TopExp_Explorer face(solid.Current(), TopAbs_FACE); face.More(); face.Next()) ++faces;
  }
  if (faces < kFacesWorthThreads) {
    double volume = 0;
    for (const TopoDS_Shape& solid : solids) volume += SolidVolume(solid);
    return volume;
  }
  std::vector<std::pair<TopoDS_Face, gp_Pnt>> terms;
  for (const TopoDS_Shape& solid : solids) {
    const gp_Pnt apex = MiddleOfVertices(solid);
    for (const TopoDS_Shape& face : FacesOf(solid))
      // As the kernel sums them: a face inside the solid or outside it bounds nothing.
      if (face.Orientation() == TopAbs_FORWARD || face.Orientation() == TopAbs_REVERSED)
        terms.emplace_back(TopoDS::Face(face), apex);
  }
  return SummedOver(terms, [](const std::pair<TopoDS_Face, gp_Pnt>& term) {
    return FaceVolume(term.first, term.second);
  });
}

double SurfaceArea(const TopoDS_Shape& shape) {
  GProp_GProps properties;
  BRepGProp::SurfaceProperties(shape, properties, kRelativeError);
  return properties.Mass();
}

double AreaOf(const TopoDS_Shape& shape) {
  const std::vector<TopoDS_Shape> faces = FacesOf(shape);
  if (faces.size() < kFacesWorthThreads) return SurfaceArea(shape);
  return SummedOver(faces, SurfaceArea);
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

double IsValid(const TopoDS_Shape& shape) { return IsValidShape(shape) ? 1 : 0; }

// What the file that the table was read from says of its validity, where its digest vouches for it.
std::optional<bool> StoredValidity(const ShapeTable& table) {
  return table.stored ? table.stored->VouchedValidity() : std::nullopt;
}

// The checks that ObxCheckAhead runs, by the table that each checks.
struct ChecksAhead {
  std::mutex mutex;
  std::unordered_map<const ShapeTable*, std::shared_future<void>> running;
};

ChecksAhead& ChecksRunning() {
  static ChecksAhead checks;
  return checks;
}

void WaitForCheckAhead(const ShapeTable& table) {
  std::shared_future<void> running;
  {
    const std::lock_guard lock(ChecksRunning().mutex);
    const auto found = ChecksRunning().running.find(&table);
    if (found == ChecksRunning().running.end()) return;
    running = found->second;
  }
  running.wait();
}

// A check that fails to run leaves the validity unknown, so that whoever asks for it next checks
// again and hears why it failed.
void CheckAhead(const std::vector<std::shared_ptr<const ShapeTable>>& tables) {
  for (const auto& table : tables) {
    bool valid = false;
    if (!SurvivesOffThread([&] { valid = IsValidShape(table->Shape()); })) continue;
    ShapeTable::Figures found;
    found[ShapeTable::kValid] = valid ? 1 : 0;
    table->Know(found);
  }
}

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
          valid ? std::optional<bool>(*valid == 1) : StoredValidity(*value->table)};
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
  if (!body) return false;
  return GuardedOr(false, [&] {
    const BodyValue* value = ValueOf(body);
    if (!value || measuring == ObxMeasuring::kAfresh) return IsValidShape(ShapeOf(body));
    WaitForCheckAhead(*value->table);
    return value->table->FigureOf(ShapeTable::kValid, [&](const TopoDS_Shape& shape) {
      const std::optional<bool> stored = StoredValidity(*value->table);
      return stored ? (*stored ? 1.0 : 0.0) : IsValid(shape);
    }) == 1;
  });
}

bool passes_whole_kernel_check(const ObxBODY& body) {
  return body && GuardedOr(false, [&] { return PassesWholeKernelCheck(ShapeOf(body)); });
}

bool has_outward_solids(const ObxBODY& body) {
  return body && GuardedOr(false, [&] {
           for (TopExp_Explorer solid(ShapeOf(body), TopAbs_SOLID); solid.More(); solid.Next())
             if (!IsOutwardSolid(solid.Current())) return false;
           return true;
         });
}

}  // namespace obx

ObxCheckAhead::ObxCheckAhead(const std::vector<ObxBODY>& bodies) {
  using namespace obx;
  using namespace obx::internal;
  for (const ObxBODY& body : bodies) {
    (void)Survives([&] {
      const BodyValue* value = body ? ValueOf(body) : nullptr;
      if (value && !value->table->KnownFigures()[ShapeTable::kValid] &&
          !StoredValidity(*value->table) &&
          std::ranges::find(tables_, value->table) == tables_.end())
        tables_.push_back(value->table);
    });
  }
  const std::lock_guard lock(ChecksRunning().mutex);
  std::erase_if(tables_,
                [](const auto& table) { return ChecksRunning().running.contains(table.get()); });
  if (tables_.empty()) return;
  try {
    checked_ = std::async(std::launch::async, [tables = tables_] { CheckAhead(tables); }).share();
  } catch (const std::system_error&) {
    tables_.clear();  // each is checked when it is asked for
    return;
  }
  for (const auto& table : tables_) ChecksRunning().running.emplace(table.get(), checked_);
}

ObxCheckAhead::~ObxCheckAhead() {
  if (!checked_.valid()) return;
  checked_.wait();
  const std::lock_guard lock(obx::ChecksRunning().mutex);
  for (const auto& table : tables_) obx::ChecksRunning().running.erase(table.get());
}
