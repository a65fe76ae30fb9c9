#include "platform/kernel/step.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDF_LabelIntegerMap.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <deque>

#include "platform/base/paths.h"
#include "platform/base/text.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_table.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace obx {
namespace {

using namespace internal;
using Shapes = XCAFDoc_ShapeTool;

// The translators work in millimetres, whatever unit a file uses.
constexpr double kMillimetresPerCentimetre = 10;

// The shape's location goes into its geometry: a part that kept one would be written as an assembly
// around a nameless part.
TopoDS_Shape Scaled(const TopoDS_Shape& shape, double factor) {
  gp_Trsf scaling;
  scaling.SetScale(gp::Origin(), factor);
  return BRepBuilderAPI_Transform(shape.Located({}), scaling * shape.Location().Transformation())
      .Shape();
}

WyxResult FileFailure(uint32_t code, const std::filesystem::path& file) {
  return WyxResult::PostResultN(code, kKernelSource, {Wyx::FromFilePath(file)});
}

// Open CASCADE sets its translators up once, and LeakSanitizer takes 3 KB of their option tables
// for lost. A suppression cannot single those out: the libraries keep no frame pointers, so all
// that comes from their allocator has the same short stack.
void PrepareTranslators() {
#ifdef __SANITIZE_ADDRESS__
  const __lsan::ScopedDisabler known_leak;
#endif
  STEPCAFControl_Controller::Init();
}

Handle(TDocStd_Document) NewDocument() {
  Shapes::SetAutoNaming(false);
  Handle(TDocStd_Document) document = new TDocStd_Document("XCAF");
  XCAFDoc_DocumentTool::Set(document->Main(), /*IsAcces=*/false);
  return document;
}

std::wstring NameOf(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return {};
  return Wyx::FromUtf8(TCollection_AsciiString(name->Get()).ToCString());
}

void SetName(const TDF_Label& label, const std::wstring& name) {
  TDataStd_Name::Set(label, {Wyx::ToUtf8(name).c_str(), /*isMultiByte=*/true});
}

ZuGeMatrix3d PlacementFrom(const gp_Trsf& transform) {
  ZuGeMatrix3d placement;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column)
      placement(row, column) = transform.Value(row + 1, column + 1);
    placement(row, 3) /= kMillimetresPerCentimetre;
  }
  return placement;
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

class ProductReader {
 public:
  ProductReader(Change& change, const ObxPartition& partition, std::deque<ObxStepProduct>& products)
      : change_(change), partition_(partition), products_(products) {}

  size_t Read(const TDF_Label& label) {
    if (places_.IsBound(label)) return static_cast<size_t>(places_.Find(label));
    TDF_LabelSequence components;
    Shapes::GetComponents(label, components);
    ObxStepProduct& product =
        products_.emplace_back(ObxStepProduct{NameOf(label), {}, ReadOccurrences(components)});
    if (!Shapes::IsAssembly(label))
      change_.Create(partition_, Scaled(Shapes::GetShape(label), 1 / kMillimetresPerCentimetre),
                     product.body);
    places_.Bind(label, static_cast<int>(products_.size() - 1));
    return products_.size() - 1;
  }

  std::vector<ObxStepOccurrence> ReadOccurrences(const TDF_LabelSequence& components) {
    std::vector<ObxStepOccurrence> occurrences;
    for (const TDF_Label& component : components) {
      TDF_Label placed;
      if (Shapes::GetReferredShape(component, placed))
        occurrences.push_back(
            {NameOf(component), Read(placed), PlacementFrom(Shapes::GetLocation(component))});
      else
        occurrences.push_back({{}, Read(component), {}});
    }
    return occurrences;
  }

 private:
  Change& change_;
  const ObxPartition& partition_;
  std::deque<ObxStepProduct>& products_;  // its bodies keep their addresses until the commit
  TDF_LabelIntegerMap places_;
};

TDF_Label AddPart(Shapes& shapes, const TopoDS_Shape& shape) {
  return shapes.AddShape(Scaled(shape, kMillimetresPerCentimetre), /*makeAssembly=*/false);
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

// `fill` adds the products and answers the root.
WyxResult Write(const std::filesystem::path& file, const std::function<TDF_Label(Shapes&)>& fill) {
  const std::filesystem::path draft = file.string() + ".part";
  const WyxResult result = Guarded([&]() -> WyxResult {
    const Handle(TDocStd_Document) document = NewDocument();
    const Handle(Shapes) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
    const TDF_Label root = fill(*shapes);
    shapes->UpdateAssemblies();

    PrepareTranslators();
    STEPCAFControl_Writer writer;
    if (!writer.Transfer(root) || writer.Write(draft.c_str()) != IFSelect_RetDone)
      return FileFailure(kUnwritableFile, file);
    std::error_code error;
    std::filesystem::rename(draft, file, error);
    return error ? FileFailure(kUnwritableFile, file) : WyxResult();
  });
  std::error_code ignored;
  std::filesystem::remove(draft, ignored);
  return result;
}

}  // namespace

WyxResult read_step(const std::filesystem::path& file, ObxBODY& body,
                    const ObxPartition& partition) {
  return Commit([&](Change& change) -> WyxResult {
    PrepareTranslators();
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone || reader.TransferRoots() == 0)
      return FileFailure(kUnreadableFile, file);
    change.Create(partition, Scaled(reader.OneShape(), 1 / kMillimetresPerCentimetre), body);
    return {};
  });
}

WyxResult read_step_products(const std::filesystem::path& file, ObxStepProducts& products,
                             const ObxPartition& partition) {
  std::deque<ObxStepProduct> found;
  const WyxResult result = Commit([&](Change& change) -> WyxResult {
    Handle(TDocStd_Document) document = NewDocument();
    PrepareTranslators();
    STEPCAFControl_Reader reader;
    TDF_LabelSequence roots;
    if (reader.ReadFile(file.c_str()) == IFSelect_RetDone && reader.Transfer(document))
      XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(roots);
    if (roots.IsEmpty()) return FileFailure(kUnreadableFile, file);

    auto occurrences = ProductReader(change, partition, found).ReadOccurrences(roots);
    if (occurrences.size() > 1 || occurrences.front().placement != ZuGeMatrix3d::kIdentity)
      found.push_back({Wyx::FromFilePath(file.stem()), {}, std::move(occurrences)});
    return {};
  });
  if (result.Succeeded()) products.assign(found.begin(), found.end());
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
