/*
 * Reads a STEP file into products and occurrences, and carries them between processes as bytes. In
 * the reading process, run_step_reader calls TransferStep, which screens the text, sets the
 * translators up and takes either one shape or the products; EncodeStepAnswer then packs the
 * products or the refusal. On the other side DecodeStepAnswer unpacks the bytes and checks them as
 * it goes. The two must agree field by field, and both rest on one order of products: whatever a
 * product places stands before it in the list.
 */
#include "platform/kernel/internal/step_transfer.h"

#include <unistd.h>
#include <BRepBuilderAPI_Transform.hxx>
#include <BinTools.hxx>
#include <STEPCAFControl_Controller.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_OutOfMemory.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <TColStd_SequenceOfAsciiString.hxx>
#include <TDF_LabelIntegerMap.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <cmath>
#include <deque>
#include <sstream>

#include "platform/base/message.h"
#include "platform/base/paths.h"
#include "platform/base/text.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_counts.h"
#include "platform/kernel/internal/step_screen.h"
#include "platform/kernel/internal/step_structure.h"
#include "platform/kernel/step_reader.h"
#include "platform/kernel/tolerances.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace obx::internal {

// gp_Trsf counts rows and columns from 1, the matrix from 0. Only column 3, the translation, is a
// length and is scaled: 250 mm becomes 25 cm, while the other columns have no unit.
ZuGeMatrix3d PlacementFrom(const gp_Trsf& transform) {
  ZuGeMatrix3d placement;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column)
      placement(row, column) = transform.Value(row + 1, column + 1);
    placement(row, 3) *= kCentimetresPerMillimetre;
  }
  return placement;
}

namespace {

using Shapes = XCAFDoc_ShapeTool;

// A label without a name gives an empty string. The conversion to TCollection_AsciiString yields
// UTF-8, so letters outside ASCII survive.
std::wstring NameOf(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return {};
  return Wyx::FromUtf8(TCollection_AsciiString(name->Get()).ToCString());
}

class ProductReader {
 public:
  explicit ProductReader(std::deque<StepShapeProduct>& products) : products_(products) {}

  // Answers the index of the label's product, reading it on the first visit only; a part placed
  // fifty times is translated once. The argument of emplace_back is complete before the product is
  // added, so the recursion through ReadOccurrences has by then put the placed products in front
  // of it. The index is therefore taken after the call, not before.
  size_t Read(const TDF_Label& label) {
    if (places_.IsBound(label)) return static_cast<size_t>(places_.Find(label));
    TDF_LabelSequence components;
    Shapes::GetComponents(label, components);
    StepShapeProduct& product =
        products_.emplace_back(StepShapeProduct{NameOf(label), {}, ReadOccurrences(components)});
    // An assembly keeps its null shape, as its geometry is already in the products that it places.
    if (!Shapes::IsAssembly(label))
      product.shape = ScaledShape(Shapes::GetShape(label), kCentimetresPerMillimetre);
    places_.Bind(label, static_cast<int>(products_.size() - 1));
    return products_.size() - 1;
  }

  std::vector<ObxStepOccurrence> ReadOccurrences(const TDF_LabelSequence& components) {
    std::vector<ObxStepOccurrence> occurrences;
    for (const TDF_Label& component : components) {
      TDF_Label placed;
      // A component refers to the shape that it places, and carries the name and location of that
      // one occurrence. A label that refers to nothing, such as a free shape among the roots, is
      // read as a product itself and gets the default placement.
      if (Shapes::GetReferredShape(component, placed))
        occurrences.push_back(
            {NameOf(component), Read(placed), PlacementFrom(Shapes::GetLocation(component))});
      else
        occurrences.push_back({{}, Read(component), {}});
    }
    return occurrences;
  }

 private:
  std::deque<StepShapeProduct>& products_;  // a deque, so that a product keeps its address
  TDF_LabelIntegerMap places_;
};

WyxResult Unreadable(const std::filesystem::path& file) {
  return WyxResult::PostResultN(kUnreadableFile, kKernelSource, {Wyx::FromFilePath(file)});
}

// The file could be read, but not as a model.
WyxResult HoldsNoGeometry(const std::filesystem::path& file) {
  return WyxResult::PostResultN(kStepHoldsNoGeometry, kKernelSource, {Wyx::FromFilePath(file)});
}

// Of the file's own length unit; STEP files name it in words, with an SI prefix or not.
double CentimetresPerUnit(const STEPControl_Reader& reader) {
  TColStd_SequenceOfAsciiString lengths, angles, solid_angles;
  const_cast<STEPControl_Reader&>(reader).FileUnits(lengths, angles, solid_angles);
  // A file that names no length unit is taken to be in millimetres, as is one whose unit matches
  // none of the names below.
  if (lengths.IsEmpty()) return kCentimetresPerMillimetre;
  TCollection_AsciiString unit = lengths.First();
  unit.UpperCase();
  const std::string name = unit.ToCString();
  const auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
  // The prefixes are tried before the bare metre, because their names contain it: MILLIMETRE would
  // otherwise match METRE and give 100 in place of 0.1.
  if (has("INCH")) return 2.54;
  if (has("FOOT") || has("FEET")) return 30.48;
  if (has("MICRO")) return 1e-4;
  if (has("MILLI")) return kCentimetresPerMillimetre;
  if (has("CENTI")) return 1;
  if (has("KILO")) return 1e5;
  if (has("METRE") || has("METER")) return 100;
  return kCentimetresPerMillimetre;
}

// Three significant digits, not three decimals: 1234567 becomes 1.23e+06.
std::wstring ThreeDigits(double value) {
  std::wostringstream text;
  text.precision(3);
  text << value;
  return text.str();
}

// A point so far out that the kernel's tolerance is lost in its rounding: the result would be
// nonsense of the right kind, such as a face with an area of 10^101.
WyxResult RefuseFarPoints(const std::filesystem::path& file, const STEPControl_Reader& reader) {
  const Handle(StepData_StepModel) model = reader.StepModel();
  if (model.IsNull()) return {};
  const double scale = CentimetresPerUnit(reader);
  // The coordinates here are still in the file's own unit, as nothing has been translated yet,
  // hence the scale: 2500 in a file of inches is 6350 cm. Points are looked at before the
  // transfer, so that a refusal can name the entity by its number in the file.
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const auto point = Handle(StepGeom_CartesianPoint)::DownCast(model->Value(i));
    if (point.IsNull()) continue;
    double farthest = 0;
    for (int axis = 1; axis <= point->NbCoordinates(); ++axis)
      farthest = std::max(farthest, std::abs(point->CoordinatesValue(axis)) * scale);
    if (farthest > get_model_range() || std::isnan(farthest))
      return WyxResult::PostResultN(
          kStepPointOutOfRange, kKernelSource,
          {Wyx::FromFilePath(file), std::to_wstring(model->IdentLabel(point)),
           ThreeDigits(farthest), ThreeDigits(get_model_range())});
  }
  return {};
}

// One face anywhere is enough. A file of nothing but curves or points has none, and so counts as
// holding no geometry.
bool HoldsSolidOrSheet(const std::vector<StepShapeProduct>& products) {
  for (const StepShapeProduct& product : products)
    if (!product.shape.IsNull() && TopExp_Explorer(product.shape, TopAbs_FACE).More()) return true;
  return false;
}

WyxResult TransferOneShape(const std::filesystem::path& file,
                           std::vector<StepShapeProduct>& products) {
  STEPControl_Reader reader;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return Unreadable(file);
  if (WyxResult far = RefuseFarPoints(file, reader); !far.Succeeded()) return far;
  if (reader.TransferRoots() == 0) return HoldsNoGeometry(file);
  // OneShape gathers several roots into one compound, so this reading yields a single product
  // without name or occurrences.
  products.push_back({{}, ScaledShape(reader.OneShape(), kCentimetresPerMillimetre), {}});
  return {};
}

WyxResult TransferProducts(const std::filesystem::path& file,
                           std::vector<StepShapeProduct>& products) {
  // With automatic naming on, the shape tool makes up names from the type of shape, and these
  // would pass for names given in the file.
  Shapes::SetAutoNaming(false);
  Handle(TDocStd_Document) document = new TDocStd_Document("XCAF");
  XCAFDoc_DocumentTool::Set(document->Main(), /*IsAcces=*/false);
  STEPCAFControl_Reader reader;
  if (reader.ReadFile(file.c_str()) != IFSelect_RetDone) return Unreadable(file);
  if (WyxResult far = RefuseFarPoints(file, reader.Reader()); !far.Succeeded()) return far;
  std::deque<StepShapeProduct> found;
  std::vector<ObxStepOccurrence> occurrences;
  // The full reader runs only when the quick one declines; what that one may have left in the
  // lists is dropped first.
  if (!TransferPlainProducts(reader.ChangeReader(), found, occurrences)) {
    found.clear();
    occurrences.clear();
    TDF_LabelSequence roots;
    if (reader.Transfer(document))
      XCAFDoc_DocumentTool::ShapeTool(document->Main())->GetFreeShapes(roots);
    if (roots.IsEmpty()) return HoldsNoGeometry(file);
    occurrences = ProductReader(found).ReadOccurrences(roots);
  }
  if (occurrences.empty()) return HoldsNoGeometry(file);
  // A single root at the identity needs nothing above it. Several roots, or one that is moved, get
  // an assembly named after the file, since a product has no placement of its own to hold the
  // move. It is added last, after what it places.
  if (occurrences.size() > 1 || occurrences.front().placement != ZuGeMatrix3d::kIdentity)
    found.push_back({Wyx::FromFilePath(file.stem()), {}, std::move(occurrences)});
  products.assign(found.begin(), found.end());
  return {};
}

void WriteShape(ObxWriter& writer, const TopoDS_Shape& shape) {
  std::ostringstream bytes;
  BinTools::Write(shape, bytes, /*theWithTriangles=*/false, /*theWithNormals=*/false,
                  BinTools_FormatVersion_VERSION_3);
  writer.Bytes(bytes.view());
}

// Reads bytes in place, where a string stream would copy them.
class ViewBuffer : public std::streambuf {
 public:
  // No refill is defined, so reading past the last byte ends the stream and sets its fail state.
  // The bytes must outlive the buffer, which holds no copy.
  explicit ViewBuffer(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());  // the get area is only read from
    setg(begin, begin, begin + bytes.size());
  }
};

// A null shape stands for bytes that cannot be read. The counts are checked before BinTools sees
// the bytes.
TopoDS_Shape ReadShape(std::string_view bytes) {
  if (!ShapeCountsFit(bytes)) return {};
  ViewBuffer buffer(bytes);
  std::istream stream(&buffer);
  TopoDS_Shape shape;
  BinTools::Read(shape, stream);
  return stream.fail() ? TopoDS_Shape() : shape;
}

void WritePlacement(ObxWriter& writer, const ZuGeMatrix3d& placement) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) writer.Real(placement(row, column));
}

// Takes the twelve numbers in the order in which WritePlacement puts them, and stops at the first
// that is infinite or not a number.
bool ReadPlacement(ObxReader& reader, ZuGeMatrix3d& placement) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) {
      placement(row, column) = reader.Real();
      if (!std::isfinite(placement(row, column))) return false;
    }
  return true;
}

// What the reader may answer. Anything else is taken for damage.
bool IsReaderRefusal(uint32_t code) {
  // The code for a crashed reader is not in the list: DecodeStepAnswer gives that one itself, so
  // an answer that claims it is damaged.
  for (const uint32_t known :
       {kUnreadableFile, kOperationFailed, kStepNestedTooDeep, kStepNumberNotFinite,
        kStepPointOutOfRange, kStepHoldsNoGeometry, kStepReaderOutOfMemory})
    if (code == known) return true;
  return false;
}

WyxResult Transfer(const std::filesystem::path& file, StepReading reading,
                   std::vector<StepShapeProduct>& products) {
  // Only a lack of memory is handled here; other exceptions go on to Guarded in TransferStep. Both
  // handlers fall through to the lines below, which drop products that were only partly filled.
  try {
    return reading == StepReading::kOneShape ? TransferOneShape(file, products)
                                             : TransferProducts(file, products);
  } catch (const Standard_OutOfMemory&) {
  } catch (const std::bad_alloc&) {
  }
  products.clear();
  return WyxResult::PostResultN(kStepReaderOutOfMemory, kKernelSource,
                                {Wyx::FromFilePath(file), L""});
}

}  // namespace

void PrepareStepTranslators() {
#ifdef __SANITIZE_ADDRESS__
  // LeakSanitizer ignores what is allocated while this object lives, so it has to stay in scope
  // until Init returns.
  const __lsan::ScopedDisabler known_leak;
#endif
  STEPCAFControl_Controller::Init();
}

// The location is taken off the shape and multiplied into the scaling, so it is applied once,
// before the scale. With a factor of 0.1, a point at x = 10 under a location that moves it by 20
// ends at x = 3. A factor other than 1 makes BRepBuilderAPI_Transform rebuild the geometry; with 1
// it could merely set a location.
TopoDS_Shape ScaledShape(const TopoDS_Shape& shape, double factor) {
  gp_Trsf scaling;
  scaling.SetScale(gp::Origin(), factor);
  return BRepBuilderAPI_Transform(shape.Located({}), scaling * shape.Location().Transformation())
      .Shape();
}

WyxResult TransferStep(const std::filesystem::path& file, StepReading reading,
                       std::vector<StepShapeProduct>& products) {
  products.clear();
  // The text is screened before Open CASCADE opens the file, so a file refused here never reaches
  // its parser.
  if (WyxResult screened = ScreenStepText(file); !screened.Succeeded()) return screened;
  const WyxResult transferred = Guarded([&] {
    PrepareStepTranslators();
    return Transfer(file, reading, products);
  });
  if (!transferred.Succeeded()) return transferred;
  if (!HoldsSolidOrSheet(products)) return HoldsNoGeometry(file);
  return {};
}

// After the magic comes the code, where 0 means success. A refusal is followed by its arguments
// alone, even if `products` is not empty; a success by each product's name, a flag for its shape,
// the shape if there is one, and its occurrences.
std::string EncodeStepAnswer(const WyxResult& result,
                             const std::vector<StepShapeProduct>& products) {
  ObxWriter writer;
  writer.Raw(kStepAnswerMagic);
  writer.Number(result.Code());
  if (!result.Succeeded()) {
    const auto& arguments =
        result.Message() ? result.Message()->Arguments() : std::vector<std::wstring>{};
    writer.Number(arguments.size());
    for (const std::wstring& argument : arguments) writer.Text(argument);
    return writer.Written();
  }
  writer.Number(products.size());
  for (const StepShapeProduct& product : products) {
    writer.Text(product.name);
    writer.Number(product.shape.IsNull() ? 0 : 1);
    if (!product.shape.IsNull()) WriteShape(writer, product.shape);
    writer.Number(product.occurrences.size());
    for (const ObxStepOccurrence& occurrence : product.occurrences) {
      writer.Text(occurrence.name);
      writer.Number(occurrence.product);
      WritePlacement(writer, occurrence.placement);
    }
  }
  return writer.Written();
}

WyxResult DecodeStepAnswer(std::string_view bytes, const std::filesystem::path& file,
                           std::vector<StepShapeProduct>& products) {
  products.clear();
  const WyxResult damaged =
      WyxResult::PostResultN(kStepReaderCrashed, kKernelSource, {Wyx::FromFilePath(file)});
  if (!bytes.starts_with(kStepAnswerMagic)) return damaged;
  ObxReader reader(bytes.substr(kStepAnswerMagic.size()));
  if (const uint32_t code = reader.Number32(); code != 0) {
    std::vector<std::wstring> arguments(reader.Count());
    for (std::wstring& argument : arguments) argument = reader.Text();
    if (reader.Failed() || !reader.AtEnd() || !IsReaderRefusal(code)) return damaged;
    return WyxResult::PostResultN(code, kKernelSource, arguments);
  }
  products.resize(reader.Count());
  for (size_t index = 0; index < products.size() && !reader.Failed(); ++index) {
    StepShapeProduct& product = products[index];
    product.name = reader.Text();
    if (reader.Number() != 0 && (product.shape = ReadShape(reader.Bytes())).IsNull()) break;
    product.occurrences.resize(reader.Count());
    for (ObxStepOccurrence& occurrence : product.occurrences) {
      occurrence.name = reader.Text();
      // Product 0 can therefore place nothing, and product 2 only 0 and 1. This also rules out
      // cycles, which would trap code that walks down the assemblies.
      occurrence.product = reader.Number();
      // Each product comes after all that it places.
      if (occurrence.product >= index || !ReadPlacement(reader, occurrence.placement))
        reader.Fail();
    }
  }
  if (reader.Failed() || !reader.AtEnd() || products.empty()) {
    products.clear();
    return damaged;
  }
  return {};
}

}  // namespace obx::internal

namespace obx {

// Expects the reading as one letter, then the file. A refused file still exits with success,
// because the answer carries the refusal; failure means wrong arguments or an answer that was not
// fully written.
int run_step_reader(int argc, char** argv, int answer_fd) {
  using namespace internal;
  if (argc != 3 || std::string_view(argv[1]).size() != 1) return EXIT_FAILURE;
  const auto reading = static_cast<StepReading>(argv[1][0]);
  if (reading != StepReading::kOneShape && reading != StepReading::kProducts) return EXIT_FAILURE;
  std::vector<StepShapeProduct> products;
  const WyxResult result = TransferStep(argv[2], reading, products);
  const std::string answer = EncodeStepAnswer(result, products);
  // A write may take only part of the bytes, as with a pipe that is nearly full, so the rest is
  // offered again until none is left.
  for (std::string_view rest = answer; !rest.empty();) {
    const ssize_t written = write(answer_fd, rest.data(), rest.size());
    if (written <= 0) return EXIT_FAILURE;
    rest.remove_prefix(static_cast<size_t>(written));
  }
  return EXIT_SUCCESS;
}

}  // namespace obx
