#include "platform/kernel/step.h"

#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Interface_Check.hxx>
#include <STEPCAFControl_ActorWrite.hxx>
#include <STEPControl_Writer.hxx>
#include <StepBasic_Product.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionFormation.hxx>
#include <StepBasic_ProductDefinitionRelationship.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <StepData_WriterLib.hxx>
#include <StepGeom_Direction.hxx>
#include <StepGeom_Line.hxx>
#include <StepGeom_Vector.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepShape_ContextDependentShapeRepresentation.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TransferBRep.hxx>
#include <TransferBRep_ShapeMapper.hxx>
#include <Transfer_FinderProcess.hxx>
#include <XSControl_Controller.hxx>
#include <XSControl_TransferWriter.hxx>
#include <XSControl_WorkSession.hxx>
#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <streambuf>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/base/file_draft.h"
#include "platform/base/paths.h"
#include "platform/base/text.h"
#include "platform/kernel/internal/algorithm_progress.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/internal/step_reader_process.h"
#include "platform/kernel/internal/step_transfer.h"

namespace obx {
namespace {

using namespace internal;

// The shapes go to the writer in centimetres, as the kernel keeps them, and the file is written
// in millimetres, the writer scaling each length as it writes it.
constexpr double kMillimetresPerCentimetre = 10;
constexpr double kMillimetresPerFileUnit = 1;

WyxResult FileFailure(uint32_t code, const std::filesystem::path& file) {
  return WyxResult::PostResultN(code, kKernelSource, {Wyx::FromFilePath(file)});
}

gp_Trsf PlacementOf(const ZuGeMatrix3d& placement) {
  if (!placement.isRigid()) throw Refusal{WyxResult(kBadTransform, kKernelSource)};
  const auto direction = [&](int axis) {
    return gp_Dir(placement(0, axis), placement(1, axis), placement(2, axis));
  };
  const ZuGePoint3d origin = placement.origin();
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

// A copy of a shape's edges and all that holds them, which shares the geometry and the vertices, so
// that curves added to the copy's edges leave the shape as it was. The faces of each shell come in
// order of their number of edges: the writer works out the bounds of a face for each of its edges
// that no face before it had, so the edges of a face of many holes are better met first on the
// small faces around the holes.
class EdgeCopy {
 public:
  TopoDS_Shape Of(const TopoDS_Shape& shape) {
    if (shape.ShapeType() == TopAbs_VERTEX) return shape;
    const TopoDS_TShape* const original = shape.TShape().get();
    auto known = copies_.find(original);
    if (known == copies_.end()) known = copies_.emplace(original, Copied(shape)).first;
    TopoDS_Shape placed = known->second;
    placed.Location(shape.Location());
    placed.Orientation(shape.Orientation());
    return placed;
  }

 private:
  // Of the shape's own, without its place: its parts keep theirs.
  TopoDS_Shape Copied(const TopoDS_Shape& shape) {
    std::vector<std::pair<size_t, TopoDS_Shape>> parts;
    for (TopoDS_Iterator part(shape, /*cumOri=*/false, /*cumLoc=*/false); part.More(); part.Next())
      parts.emplace_back(shape.ShapeType() == TopAbs_SHELL ? EdgeCount(part.Value()) : 0,
                         Of(part.Value()));
    std::ranges::stable_sort(parts, {}, &std::pair<size_t, TopoDS_Shape>::first);
    TopoDS_Shape copy = shape.EmptyCopied();
    copy.Location({});
    copy.Orientation(TopAbs_FORWARD);
    BRep_Builder builder;
    for (const auto& [edges, part] : parts) builder.Add(copy, part);
    copy.Closed(shape.Closed());
    copy.Orientable(shape.Orientable());
    copy.Infinite(shape.Infinite());
    copy.Convex(shape.Convex());
    return copy;
  }

  std::unordered_map<const TopoDS_TShape*, TopoDS_Shape> copies_;
};

// The writer scales the lengths as it writes them. It would take the location of a part's own
// shape for the placement of a nameless part inside it, so a shape that has one is put in a
// compound that has none, and its location goes into the geometry as it is written.
TopoDS_Shape PartShape(const TopoDS_Shape& shape) {
  const TopoDS_Shape ordered = EdgeCopy().Of(shape);
  AddCurvesOnPlanes(ordered);
  if (ordered.Location().IsIdentity()) return ordered;
  TopoDS_Compound unmoved;
  BRep_Builder builder;
  builder.MakeCompound(unmoved);
  builder.Add(unmoved, ordered);
  return unmoved;
}

// The name as the file gives it: without spaces around it. A product without a name keeps the
// writer's own.
Handle(TCollection_HAsciiString) StepName(const std::wstring& name) {
  if (name.empty()) return {};
  Handle(TCollection_HAsciiString) text = new TCollection_HAsciiString(Wyx::ToUtf8(name).c_str());
  text->LeftAdjust();
  text->RightAdjust();
  return text;
}

// The shapes of the products: a part's shape, or a compound of the shapes that an assembly places.
// The writer finds what it made of a shape by the shape's own location, so an occurrence is looked
// for by the shape that the assembly holds.
struct ProductShapes {
  std::vector<TopoDS_Shape> shapes;
  std::vector<std::vector<TopoDS_Shape>> placed;  // of each product, each occurrence's shape
  std::vector<TopoDS_Shape> assemblies;
};

ProductShapes ShapesOf(const std::vector<StepShapeProduct>& products) {
  ProductShapes made;
  BRep_Builder builder;
  for (const StepShapeProduct& product : products) {
    std::vector<TopoDS_Shape>& placed = made.placed.emplace_back();
    if (!product.shape.IsNull()) {
      made.shapes.push_back(PartShape(product.shape));
      continue;
    }
    TopoDS_Compound assembly;
    builder.MakeCompound(assembly);
    for (const ObxStepOccurrence& occurrence : product.occurrences) {
      placed.push_back(made.shapes.at(occurrence.product)
                           .Moved(TopLoc_Location(PlacementOf(occurrence.placement))));
      builder.Add(assembly, placed.back());
    }
    made.shapes.push_back(assembly);
    made.assemblies.push_back(assembly);
  }
  return made;
}

// The writer gives each product and occurrence a name of its own making; these are ours.
void NameProducts(const Handle(Transfer_FinderProcess) & finder,
                  const std::vector<StepShapeProduct>& products, const ProductShapes& made) {
  for (size_t index = 0; index < products.size(); ++index) {
    const StepShapeProduct& product = products[index];
    Handle(StepShape_ShapeDefinitionRepresentation) definition;
    if (!finder->FindTypedTransient(TransferBRep::ShapeMapper(finder, made.shapes[index]),
                                    STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation),
                                    definition))
      continue;
    if (const Handle(TCollection_HAsciiString) name = StepName(product.name); !name.IsNull()) {
      const Handle(StepBasic_Product) written = definition->Definition()
                                                    .PropertyDefinition()
                                                    ->Definition()
                                                    .ProductDefinition()
                                                    ->Formation()
                                                    ->OfProduct();
      written->SetId(name);
      written->SetName(name);
    }
    for (size_t occurrence = 0; occurrence < product.occurrences.size(); ++occurrence) {
      const Handle(TCollection_HAsciiString) name = StepName(product.occurrences[occurrence].name);
      Handle(StepShape_ContextDependentShapeRepresentation) placed;
      if (name.IsNull() ||
          !finder->FindTypedTransient(
              TransferBRep::ShapeMapper(finder, made.placed[index][occurrence]),
              STANDARD_TYPE(StepShape_ContextDependentShapeRepresentation), placed))
        continue;
      placed->RepresentedProductRelation()->Definition().ProductDefinitionRelationship()->SetName(
          name);
    }
  }
}

// The writer scales a line's vector with the lengths, so that the line keeps the kernel's
// parameters, in centimetres; the 2-D curves that it writes beside it run in millimetres. A line
// of unit speed runs in millimetres too, as any other writer of ours would give it.
void WithLinesOfUnitSpeed(const Handle(StepData_StepModel) & model) {
  for (int index = 1; index <= model->NbEntities(); ++index)
    if (const auto line = Handle(StepGeom_Line)::DownCast(model->Value(index)); !line.IsNull())
      if (const Handle(StepGeom_Vector)& speed = line->Dir();
          !speed.IsNull() && speed->Orientation()->NbDirectionRatios() == 3)
        speed->SetMagnitude(1);
}

// Hands the text to the draft a megabyte at a time.
class DraftBuffer : public std::streambuf {
 public:
  explicit DraftBuffer(WyxFileDraft& draft) : draft_(draft), bytes_(kBufferBytes) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
  }
  bool Failed() const { return failed_; }

 protected:
  int_type overflow(int_type next) override {
    if (!Flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(next, traits_type::eof())) sputc(traits_type::to_char_type(next));
    return traits_type::not_eof(next);
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  static constexpr size_t kBufferBytes = size_t{1} << 20;

  bool Flush() {
    if (!failed_ && pptr() > pbase())
      failed_ = !draft_.Write({pbase(), static_cast<size_t>(pptr() - pbase())});
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return !failed_;
  }

  WyxFileDraft& draft_;
  std::vector<char> bytes_;
  bool failed_ = false;
};

// The text of an entity depends on the entity alone and on the numbers of those that it refers to,
// so the entities are written in ranges on threads of their own and the ranges put together in
// order; a small model is written in one pass.
constexpr size_t kMostTextThreads = 4;
constexpr int kLeastEntitiesOnAThread = 10000;
constexpr int kRangesPerThread = 4;

// What one range of entities becomes. All but the first drop the line that opens the data.
class TextRange {
 public:
  TextRange(const Handle(StepData_StepModel) & model, const Handle(StepData_Protocol) & protocol,
            int first, int last)
      : text_(model), library_(protocol), first_(first), last_(last) {}

  void Write(bool ends_the_file) {
    text_.SendData();
    for (int entity = first_; entity <= last_; ++entity) text_.SendEntity(entity, library_);
    if (ends_the_file) {
      text_.EndSec();
      text_.EndFile();
    }
  }
  bool Print(std::ostream& out, bool opens_the_data) const {
    for (int line = opens_the_data ? 1 : 2; line <= text_.NbLines() && out; ++line)
      out << text_.Line(line)->ToCString() << '\n';
    return static_cast<bool>(out);
  }

 private:
  StepData_StepWriter text_;
  const StepData_WriterLib library_;
  const int first_, last_;
};

bool WriteText(const Handle(StepData_StepModel) & model,
               const Handle(Interface_Protocol) & protocol, WyxFileDraft& draft) {
  const auto step = Handle(StepData_Protocol)::DownCast(protocol);
  DraftBuffer buffer(draft);
  std::ostream out(&buffer);
  const int entities = model->NbEntities();
  const size_t threads =
      std::min<size_t>({kMostTextThreads, std::max<size_t>(1, std::thread::hardware_concurrency()),
                        static_cast<size_t>(entities / kLeastEntitiesOnAThread)});
  // The one pass writes the model's own complaints, if it has any, as comments.
  const Handle(Interface_Check) complaints = model->GlobalCheck();
  if (threads < 2 || complaints->NbFails() + complaints->NbWarnings() > 0) {
    StepData_StepWriter text(model);
    text.SendModel(step);
    return text.Print(out) && out.flush() && !buffer.Failed();
  }

  StepData_StepWriter header(model);
  header.SendModel(step, /*headeronly=*/true);
  std::deque<TextRange> ranges;
  const int count = static_cast<int>(threads) * kRangesPerThread;
  for (int range = 0; range < count; ++range)
    ranges.emplace_back(model, step, 1 + entities * range / count, entities * (range + 1) / count);
  std::atomic<size_t> next = 0;
  std::atomic<bool> failed = false;
  const auto work = [&] {
    for (size_t range = next++; range < ranges.size() && !failed; range = next++)
      if (!SurvivesOffThread([&] { ranges[range].Write(range + 1 == ranges.size()); }))
        failed = true;
  };
  {
    std::vector<std::jthread> workers;
    try {
      for (size_t i = 1; i < threads; ++i) workers.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads do the same work.
    }
    work();
  }
  if (failed) return false;
  out << "ISO-10303-21;\n";
  if (!header.Print(out)) return false;
  for (size_t range = 0; range < ranges.size(); ++range)
    if (!ranges[range].Print(out, range == 0)) return false;
  return out.flush() && !buffer.Failed();
}

// `list` answers the products, the root last. They go to the writer as one shape, whose compounds
// that stand for assemblies are written as such, and every other as the shape of one part. The
// draft's lock keeps it for this writer alone.
WyxResult Write(const std::filesystem::path& file,
                const std::function<std::vector<StepShapeProduct>()>& list) {
  WyxFileDraft draft(file);
  if (!draft.IsOpen()) return FileFailure(kUnwritableFile, file);
  return Guarded([&]() -> WyxResult {
    const std::vector<StepShapeProduct> products = list();
    const ProductShapes made = ShapesOf(products);

    PrepareStepTranslators();
    STEPControl_Writer writer;
    const Handle(StepData_StepModel) model = writer.Model();
    model->SetLocalLengthUnit(kMillimetresPerCentimetre);
    model->SetWriteLengthUnit(kMillimetresPerFileUnit);
    const auto actor =
        Handle(STEPCAFControl_ActorWrite)::DownCast(writer.WS()->NormAdaptor()->ActorWrite());
    actor->SetStdMode(false);
    for (const TopoDS_Shape& assembly : made.assemblies) actor->RegisterAssembly(assembly);
    const Handle(AlgorithmProgress) progress = new AlgorithmProgress(ObxLongStep::kWritingStep);
    const IFSelect_ReturnStatus transferred = writer.Transfer(
        made.shapes.back(), STEPControl_AsIs, /*compgraph=*/false, progress->Range());
    actor->SetStdMode(true);
    // An interrupted transfer leaves only part of the model, which is not written.
    if (ObxKernelProgress::Current().IsInterruptRequested())
      return WyxResult(kInterrupted, kKernelSource);
    if (transferred != IFSelect_RetDone) return FileFailure(kUnwritableFile, file);
    NameProducts(writer.WS()->TransferWriter()->FinderProcess(), products, made);
    WithLinesOfUnitSpeed(model);
    if (!WriteText(model, writer.WS()->Protocol(), draft) || !draft.Commit())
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
  return Write(file, [&] {
    std::vector<StepShapeProduct> shapes;
    for (const ObxStepProduct& product : products)
      shapes.push_back({product.name, product.IsAssembly() ? TopoDS_Shape() : ShapeOf(product.body),
                        product.occurrences});
    return shapes;
  });
}

WyxResult write_step(const std::filesystem::path& file, const std::vector<ObxBODY>& bodies) {
  return Write(file, [&] {
    std::vector<TopoDS_Shape> lumps;
    for (const ObxBODY& body : bodies) {
      if (!body) throw Refusal{WyxResult(kNullEntity, kKernelSource)};
      for (const TopoDS_Shape& lump : LumpsOf(ShapeOf(body))) lumps.push_back(lump);
    }
    return std::vector<StepShapeProduct>{{Wyx::FromFilePath(file.stem()), CompoundOf(lumps), {}}};
  });
}

}  // namespace obx
