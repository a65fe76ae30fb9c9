#include "platform/kernel/step.h"

#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <deque>

#include "platform/base/file_draft.h"
#include "platform/base/paths.h"
#include "platform/base/text.h"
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

TDF_Label AddPart(Shapes& shapes, const TopoDS_Shape& shape) {
  return shapes.AddShape(ScaledShape(shape, kMillimetresPerCentimetre), /*makeAssembly=*/false);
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
    if (!writer.Transfer(root) || writer.Write(draft.Path().c_str()) != IFSelect_RetDone ||
        !draft.Commit())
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
