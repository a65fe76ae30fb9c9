#include "platform/kernel/step.h"

#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <algorithm>
#include <deque>

#include "platform/base/file_draft.h"
#include "platform/base/paths.h"
#include "platform/base/text.h"
#include "platform/kernel/internal/algorithm_progress.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/internal/step_reader_process.h"

namespace obx {
namespace {

using namespace internal;
using Shapes = XCAFDoc_ShapeTool;

// The translators work in millimetres, whatever unit a file uses.
constexpr double kMillimetresPerCentimetre = 10;

WyxResult FileFailure(uint32_t code, const std::filesystem::path& file) {
  return WyxResult::PostResultN(code, kKernelSource, {Wyx::FromFilePath(file)});
}

Handle(TDocStd_Document) NewDocument() {
  Shapes::SetAutoNaming(false);
  Handle(TDocStd_Document) document = new TDocStd_Document("XCAF");
  XCAFDoc_DocumentTool::Set(document->Main(), /*IsAcces=*/false);
  return document;
}

void SetName(const TDF_Label& label, const std::wstring& name) {
  TDataStd_Name::Set(label, {Wyx::ToUtf8(name).c_str(), /*isMultiByte=*/true});
}

gp_Trsf PlacementOf(const ZuGeMatrix3d& placement) {
  if (!placement.isRigid()) throw Refusal{WyxResult(kBadTransform, kKernelSource)};
  const auto direction = [&](int axis) {
    return gp_Dir(placement(0, axis), placement(1, axis), placement(2, axis));
  };
  const ZuGeVector3d origin = placement.origin().asVector() * kMillimetresPerCentimetre;
  gp_Trsf transform;
  transform.SetDisplacement(gp_Ax3(),
                            gp_Ax3({origin.x, origin.y, origin.z}, direction(2), direction(0)));
  return transform;
}

// The kernel keeps no 2-D curves for the edges of a plane. Without them the writer would find
// each edge's place on the face from the face's bounds, which it works out anew for every edge,
// so a face of many holes would take a time that grows as the square of its edges.
void AddCurvesOnPlanes(const TopoDS_Shape& shape) {
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
    const TopoDS_Face& face = TopoDS::Face(faces.Current());
    if (!BRep_Tool::Surface(face)->IsKind(STANDARD_TYPE(Geom_Plane))) continue;
    for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
      BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(edge.Current()), face);
  }
}

size_t EdgeCount(const TopoDS_Shape& face) {
  size_t edges = 0;
  for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next()) ++edges;
  return edges;
}

// The same shape, with the faces of each shell ordered by their number of edges. The writer works
// out the bounds of a face for each of its edges that no face before it had, so the edges of a
// face of many holes are better met first on the small faces around the holes.
TopoDS_Shape WithSmallFacesFirst(const TopoDS_Shape& shape) {
  BRep_Builder builder;
  TopoDS_Shape ordered = shape.EmptyCopied();
  ordered.Orientation(TopAbs_FORWARD);
  ordered.Location({});
  if (shape.ShapeType() == TopAbs_SHELL) {
    std::vector<std::pair<size_t, TopoDS_Shape>> faces;
    for (TopoDS_Iterator face(shape, /*cumOri=*/false, /*cumLoc=*/false); face.More(); face.Next())
      faces.emplace_back(EdgeCount(face.Value()), face.Value());
    std::ranges::stable_sort(faces, {}, &std::pair<size_t, TopoDS_Shape>::first);
    for (const auto& [edges, face] : faces) builder.Add(ordered, face);
    ordered.Closed(shape.Closed());
  } else if (shape.ShapeType() < TopAbs_SHELL) {
    for (TopoDS_Iterator part(shape, /*cumOri=*/false, /*cumLoc=*/false); part.More(); part.Next())
      builder.Add(ordered, WithSmallFacesFirst(part.Value()));
  } else {
    return shape;
  }
  ordered.Orientation(shape.Orientation());
  ordered.Location(shape.Location());
  return ordered;
}

// The scaled shape is a copy of its own, so the curves are added to it alone.
TDF_Label AddPart(Shapes& shapes, const TopoDS_Shape& shape) {
  const TopoDS_Shape scaled = ScaledShape(shape, kMillimetresPerCentimetre);
  AddCurvesOnPlanes(scaled);
  return shapes.AddShape(WithSmallFacesFirst(scaled), /*makeAssembly=*/false);
}

TDF_Label AddProduct(Shapes& shapes, const ObxStepProduct& product,
                     const std::vector<TDF_Label>& earlier) {
  const TDF_Label label =
      product.IsAssembly() ? shapes.NewShape() : AddPart(shapes, ShapeOf(product.body));
  SetName(label, product.name);
  for (const ObxStepOccurrence& occurrence : product.occurrences)
    SetName(shapes.AddComponent(label, earlier.at(occurrence.product),
                                PlacementOf(occurrence.placement)),
            occurrence.name);
  return label;
}

// `fill` adds the products and answers the root. The writer opens the draft by its path, which
// the draft's lock keeps for this writer alone.
WyxResult Write(const std::filesystem::path& file, const std::function<TDF_Label(Shapes&)>& fill) {
  WyxFileDraft draft(file);
  if (!draft.IsOpen()) return FileFailure(kUnwritableFile, file);
  return Guarded([&]() -> WyxResult {
    const Handle(TDocStd_Document) document = NewDocument();
    const Handle(Shapes) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    const TDF_Label root = fill(*shapes);
    shapes->UpdateAssemblies();

    PrepareStepTranslators();
    STEPCAFControl_Writer writer;
    const Handle(AlgorithmProgress) progress = new AlgorithmProgress(ObxLongStep::kWritingStep);
    const bool transferred = writer.Transfer(root, STEPControl_AsIs, nullptr, progress->Range());
    // An interrupted transfer leaves only part of the model, which is not written.
    if (ObxKernelProgress::Current().IsInterruptRequested())
      return WyxResult(kInterrupted, kKernelSource);
    if (!transferred || writer.Write(draft.Path().c_str()) != IFSelect_RetDone || !draft.Commit())
      return FileFailure(kUnwritableFile, file);
    return {};
  });
}

// Bodies for the shapes that the reader found, committed together.
WyxResult MakeBodies(std::vector<StepShapeProduct>& found, const ObxPartition& partition,
                     std::deque<ObxStepProduct>& products) {
  return Commit([&](Change& change) -> WyxResult {
    for (StepShapeProduct& shape : found) {
      ObxStepProduct& product =
          products.emplace_back(ObxStepProduct{shape.name, {}, std::move(shape.occurrences)});
      if (!shape.shape.IsNull())
        change.Create(partition, WithOutwardSolids(shape.shape), product.body);
    }
    return {};
  });
}

}  // namespace

WyxResult read_step(const std::filesystem::path& file, ObxBODY& body, const ObxPartition& partition,
                    const ObxStepLimits& limits) {
  std::vector<StepShapeProduct> found;
  if (WyxResult read = ReadStepInReader(file, StepReading::kOneShape, limits, found);
      !read.Succeeded())
    return read;
  std::deque<ObxStepProduct> products;
  const WyxResult made = MakeBodies(found, partition, products);
  if (made.Succeeded()) body = products.front().body;
  return made;
}

WyxResult read_step_products(const std::filesystem::path& file, ObxStepProducts& products,
                             const ObxPartition& partition, const ObxStepLimits& limits) {
  std::vector<StepShapeProduct> found;
  if (WyxResult read = ReadStepInReader(file, StepReading::kProducts, limits, found);
      !read.Succeeded())
    return read;
  std::deque<ObxStepProduct> made;  // its bodies keep their addresses until the commit
  const WyxResult result = MakeBodies(found, partition, made);
  if (result.Succeeded()) products.assign(made.begin(), made.end());
  return result;
}

WyxResult write_step_products(const std::filesystem::path& file, const ObxStepProducts& products) {
  if (products.empty()) return WyxResult(kNullEntity, kKernelSource);
  return Write(file, [&](Shapes& shapes) {
    std::vector<TDF_Label> labels;
    for (const ObxStepProduct& product : products)
      labels.push_back(AddProduct(shapes, product, labels));
    return labels.back();
  });
}

WyxResult write_step(const std::filesystem::path& file, const std::vector<ObxBODY>& bodies) {
  return Write(file, [&](Shapes& shapes) {
    std::vector<TopoDS_Shape> lumps;
    for (const ObxBODY& body : bodies) {
      if (!body) throw Refusal{WyxResult(kNullEntity, kKernelSource)};
      for (const TopoDS_Shape& lump : LumpsOf(ShapeOf(body))) lumps.push_back(lump);
    }
    const TDF_Label label = AddPart(shapes, CompoundOf(lumps));
    SetName(label, Wyx::FromFilePath(file.stem()));
    return label;
  });
}

}  // namespace obx
