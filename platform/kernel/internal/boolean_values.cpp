#include "platform/kernel/internal/boolean_values.h"

#include <BOPAlgo_Alerts.hxx>
#include <BOPAlgo_BOP.hxx>
#include <BOPAlgo_PaveFiller.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <Message_ProgressScope.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <algorithm>
#include <unordered_set>

#include "platform/kernel/internal/algorithm_progress.h"
#include "platform/kernel/internal/box_tree.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/face_merger.h"
#include "platform/kernel/internal/tiled_booleans.h"

namespace obx::internal {
namespace {

// Below this many faces, waking the threads costs more than they save.
constexpr int kFacesWorthThreads = 40;

// Of the way through a boolean, the intersection's part and the building's.
constexpr int kIntersectionShare = 3, kBuildingShare = 2;

[[noreturn]] void Refuse(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

struct Lump {
  TopoDS_Shape shape;
  size_t operand;  // 0 is the blank
  Bnd_Box box;
  bool meets = false;  // its box meets that of a lump it has to be combined with
};

std::vector<Lump> SurveyLumps(const BodyValue& blank, const BooleanRequest& request) {
  std::vector<Lump> lumps;
  std::vector<Bnd_Box> boxes;
  for (size_t operand = 0; operand <= request.tools.size(); ++operand) {
    const BodyValue& value = operand == 0 ? blank : *request.tools[operand - 1].value;
    for (const ShapeTable::Entry& lump : value.table->Entries(kLumps))
      lumps.push_back({value.placement.Place(lump.shape), operand});
    for (const Bnd_Box& box : value.table->LumpBoxes()) boxes.push_back(value.placement.Place(box));
  }
  for (size_t i = 0; i < lumps.size(); ++i) lumps[i].box = boxes[i];
  const BoxTree tree(boxes);
  for (size_t i = 0; i < lumps.size(); ++i) {
    if (lumps[i].operand == 0) continue;
    for (const size_t other : tree.Meeting(boxes[i])) {
      const bool is_rival_tool =
          request.type == ObxBooleanType::kUnite && lumps[other].operand != lumps[i].operand;
      if (lumps[other].operand == 0 || is_rival_tool) lumps[i].meets = lumps[other].meets = true;
    }
  }
  return lumps;
}

bool StaysWhenApart(const Lump& lump, ObxBooleanType type) {
  return type == ObxBooleanType::kUnite || (type == ObxBooleanType::kSubtract && lump.operand == 0);
}

BOPAlgo_Operation OperationOf(ObxBooleanType type) {
  if (type == ObxBooleanType::kUnite) return BOPAlgo_FUSE;
  return type == ObxBooleanType::kSubtract ? BOPAlgo_CUT : BOPAlgo_COMMON;
}

// Imports turn their solids outward as they read them, and every operation keeps them so; a body
// read back from a document is checked once, the first time it is an operand. One turned inside out
// there is damaged: a boolean would take it for the space around it and give a wrong body.
void CheckSolidsFaceOut(const BodyValue& blank, const BooleanRequest& request) {
  if (!blank.table->SolidsFaceOut()) Refuse(kDamagedBody);
  for (const Tool& tool : request.tools)
    if (!tool.value->table->SolidsFaceOut()) Refuse(kDamagedBody);
}

void CheckDimensions(const BodyValue& blank, const BooleanRequest& request) {
  const int own = blank.table->Dimension();
  for (const Tool& tool : request.tools) {
    const int other = tool.value->table->Dimension();
    if (own == 0 || other == 0) continue;
    if (request.type == ObxBooleanType::kUnite ? other != own : other < own)
      Refuse(kMixedDimensions);
  }
}

int CountFaces(const TopTools_ListOfShape& shapes) {
  int count = 0;
  for (const TopoDS_Shape& shape : shapes)
    for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) ++count;
  return count;
}

// The algorithm keeps a shell or wire for each operand, though they now share faces or edges.
TopoDS_Shape Regrouped(const TopoDS_Shape& united, TopAbs_ShapeEnum type) {
  TopTools_IndexedMapOfShape parts;
  TopExp::MapShapes(united, type, parts);
  std::vector<TopoDS_Shape> lumps = LumpsOf(CompoundOf({parts.cbegin(), parts.cend()}));
  if (type == TopAbs_FACE) std::ranges::for_each(lumps, BOPTools_AlgoTools::OrientFacesOnShell);
  return CompoundOf(lumps);
}

// Many tools spread over the blank are combined with it tile by tile; nothing when that would not
// pay.
std::optional<TopoDS_Shape> Tiled(const std::vector<Lump>& lumps, const BooleanRequest& request,
                                  Lineage& lineage, const Message_ProgressRange& range) {
  if (!request.options.may_tile) return std::nullopt;
  std::vector<TiledLump> meeting;
  for (const Lump& lump : lumps)
    if (lump.meets) meeting.push_back({lump.shape, lump.operand, lump.box});
  std::optional<TopoDS_Shape> tiled =
      TiledBoolean(meeting, request.type, request.options, lineage, range);
  if (!tiled) RefuseIfInterrupted();
  return tiled;
}

// Of the lumps that meet; null when none do.
TopoDS_Shape Intersect(const std::vector<Lump>& lumps, ObxBooleanType type, Lineage& lineage,
                       const Message_ProgressRange& range) {
  std::map<size_t, std::vector<TopoDS_Shape>> by_operand;
  for (const Lump& lump : lumps)
    if (lump.meets) by_operand[lump.operand].push_back(lump.shape);
  if (by_operand.empty()) return {};

  BOPAlgo_BOP algorithm;
  algorithm.SetOperation(OperationOf(type));
  for (const auto& [operand, shapes] : by_operand) {
    if (operand == by_operand.begin()->first) {
      algorithm.AddArgument(CompoundOf(shapes));
    } else {
      algorithm.AddTool(CompoundOf(shapes));
    }
  }
  // The intersection of many tools runs slower on threads than on one, as they wait for each other
  // on the shared geometry; building the pieces gains from them.
  TopTools_ListOfShape operands = algorithm.Arguments();
  for (const TopoDS_Shape& tool : algorithm.Tools()) operands.Append(tool);
  BOPAlgo_PaveFiller intersection;
  intersection.SetArguments(operands);
  intersection.SetNonDestructive(true);
  intersection.SetRunParallel(false);
  Message_ProgressScope steps(range, nullptr, kIntersectionShare + kBuildingShare);
  intersection.Perform(steps.Next(kIntersectionShare));
  algorithm.SetRunParallel(CountFaces(operands) >= kFacesWorthThreads);
  // Every solid of an operand faces out (see CheckSolidsFaceOut), so the search of the operands for
  // solids turned inside out would find none.
  algorithm.SetCheckInverted(false);
  const TopoDS_Shape result = Run(algorithm, lineage, &intersection, steps.Next(kBuildingShare));
  if (type != ObxBooleanType::kUnite) return result;
  if (LumpsOf(result).empty()) Refuse(kBooleanFailed);
  const TopAbs_ShapeEnum kind = by_operand.begin()->second.front().ShapeType();
  if (kind == TopAbs_SOLID) return result;
  return Regrouped(result, kind == TopAbs_SHELL ? TopAbs_FACE : TopAbs_EDGE);
}

// Where no lumps meet, a union sets them side by side: every entity keeps its id and attributes,
// as the lineage would give them, without following a single one. Null when no tool adds anything.
ValuePtr SideBySide(const BodyValue& blank, const BooleanRequest& request) {
  const auto result = std::make_shared<BodyValue>();
  PerLevel<std::vector<ShapeTable::Entry>> entries;
  std::vector<TopoDS_Shape> lumps;
  std::unordered_set<uint32_t> claimed;
  uint32_t next_id = request.next_id;
  for (const Level level : kLevels) {
    for (size_t operand = 0; operand <= request.tools.size(); ++operand) {
      const BodyValue& value = operand == 0 ? blank : *request.tools[operand - 1].value;
      const uint32_t offset = operand == 0 ? 0 : request.tools[operand - 1].id_offset;
      for (const auto& [id, shape] : value.table->Entries(level)) {
        const uint32_t kept = claimed.insert(id + offset).second ? id + offset : next_id++;
        entries[level].push_back({kept, value.placement.Place(shape)});
        if (level == kLumps) lumps.push_back(entries[level].back().shape);
        if (const ObxAttributes& attributes = value.AttributesOf(id); !attributes.empty())
          result->part_attributes->emplace(kept, attributes);
      }
    }
  }
  if (lumps.size() == blank.table->Entries(kLumps).size()) return nullptr;
  result->table = std::make_shared<ShapeTable>(CompoundOf(lumps), std::move(entries), next_id);
  result->body_attributes = blank.body_attributes;
  result->two_sided = blank.two_sided;
  return result;
}

}  // namespace

TopoDS_Shape RejoinFaces(const TopoDS_Shape& shape, const TopTools_DataMapOfShapeInteger& untouched,
                         const ObxBooleanOptions& options, Lineage& lineage) {
  const TopTools_DataMapOfShapeInteger ranks = lineage.Ranks(kFaces);
  return MergeFaces(shape, lineage, [&](const TopoDS_Shape& a, const TopoDS_Shape& b) {
    if (options.merge_faces) return !untouched.IsBound(a) || !untouched.IsBound(b);
    return ranks.IsBound(a) && ranks.IsBound(b) && ranks(a) == ranks(b);
  });
}

TopoDS_Shape Run(BOPAlgo_Builder& algorithm, Lineage& lineage, BOPAlgo_PaveFiller* intersection,
                 const Message_ProgressRange& range) {
  algorithm.SetNonDestructive(true);
  algorithm.SetToFillHistory(false);
  if (intersection)
    algorithm.PerformWithFiller(*intersection, range);
  else
    algorithm.Perform(range);
  if (algorithm.HasErrors() ||
      algorithm.HasWarning(STANDARD_TYPE(BOPAlgo_AlertSolidBuilderUnusedFaces))) {
    RefuseIfInterrupted();
    Refuse(kBooleanFailed);
  }
  lineage.Follow([&](const TopoDS_Shape& shape) {
    const TopTools_ListOfShape* images = algorithm.Images().Seek(shape);
    return images ? *images : TopTools_ListOfShape();
  });
  lineage.ResolveOverlaps();
  return algorithm.Shape();
}

ValuePtr BuildBlank(const BodyValue& blank, const BooleanRequest& request, const Lineage& lineage,
                    const TopoDS_Shape& shape) {
  const ValuePtr result = lineage.Build(shape, kOperands, request.next_id, request.events);
  result->body_attributes = blank.body_attributes;
  result->two_sided = blank.two_sided;
  return result;
}

ValuePtr ComputeBoolean(const BodyValue& blank, const BooleanRequest& request) {
  CheckDimensions(blank, request);
  CheckSolidsFaceOut(blank, request);
  const std::vector<Lump> lumps = SurveyLumps(blank, request);
  const bool any_meet = std::ranges::any_of(lumps, &Lump::meets);
  if (!any_meet && request.type == ObxBooleanType::kSubtract) return nullptr;
  if (!any_meet && request.type == ObxBooleanType::kUnite) return SideBySide(blank, request);

  Lineage lineage;
  lineage.AddBody(blank, kOperands);
  const int first_tool_rank = lineage.NextRank();
  for (const Tool& tool : request.tools) lineage.AddBody(*tool.value, kOperands, tool.id_offset);
  const TopTools_DataMapOfShapeInteger faces_before =
      any_meet ? lineage.Ranks(kFaces) : TopTools_DataMapOfShapeInteger();

  std::vector<TopoDS_Shape> parts;
  for (const Lump& lump : lumps)
    if (!lump.meets && StaysWhenApart(lump, request.type)) parts.push_back(lump.shape);
  bool tiled = false;
  if (any_meet) {
    const Handle(AlgorithmProgress) progress = new AlgorithmProgress(ObxLongStep::kCombiningBodies);
    std::optional<TopoDS_Shape> combined = Tiled(lumps, request, lineage, progress->Range());
    tiled = combined.has_value();
    if (!combined) combined = Intersect(lumps, request.type, lineage, progress->Range());
    parts.push_back(*combined);
  }

  const bool has_faces =
      blank.table->Dimension() > 1 || request.tools.front().value->table->Dimension() > 1;
  const Level level = has_faces && blank.table->Dimension() != 1 ? kFaces : kEdges;
  if (lineage.IsMadeOfAllBefore(first_tool_rank, level, CompoundOf(parts))) return nullptr;

  // A tiled boolean has rejoined its faces already.
  if (any_meet && level == kFaces && !tiled)
    parts.back() = RejoinFaces(parts.back(), faces_before, request.options, lineage);
  return BuildBlank(blank, request, lineage, CompoundOf(parts));
}

}  // namespace obx::internal
