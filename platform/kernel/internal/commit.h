// The one way to make or change a body.
//
// An operation is a function that fills in a Change: it takes its input shapes from Use, lets the
// change Follow each algorithm it runs, and names the resulting shape. Commit then carries handles
// and attributes across, and has new entities named. If the function fails or throws, nothing
// changes.
//
//   return Commit([&](Change& change) -> WyxResult {
//     BRepPrimAPI_MakePrism prism(change.Use(profile), vector);
//     change.SetTagManager(tags);
//     for (const ObxEDGE& edge : get_all_edges(profile))
//       change.Generate(edge, prism.Generated(ShapeOf(edge)), ObxRole::kLateral);
//     change.Replace(profile, prism.Shape());  // or: change.Create(partition, prism.Shape(), out)
//     return {};
//   });
#pragma once

#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/attribute.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/partition.h"
#include "platform/kernel/tagging.h"

class BRepBuilderAPI_MakeShape;
class BRepTools_History;

namespace obx::internal {

struct BodyValue;
class Lineage;

inline constexpr const char* kKernelSource = "Kernel";

class Change {
 public:
  Change();
  ~Change();

  // ShapeOf(entity). From now on it and its parts are followed: wherever one of them, or its image,
  // turns up in a result, it brings its attributes along, and within its own body its handle too.
  // Where several arrive at one shape they merge, and the one used first survives.
  // A null entity makes the operation fail with kNullEntity.
  TopoDS_Shape Use(const ObxENTITY& entity);

  // Moves everything followed so far on to its images. A shape without images stays as it is; what
  // is in no result at the end has been deleted.
  void Follow(BRepBuilderAPI_MakeShape& algorithm);  // by its Modified()
  void Follow(const BRepTools_History& history);
  void Follow(const std::function<TopTools_ListOfShape(const TopoDS_Shape&)>& images_of);

  // `made` carries on `entity`, with its handle and attributes: for a face rebuilt by hand.
  void Continue(const ObxENTITY& entity, const TopoDS_Shape& made);
  // Stops following whatever has arrived at `shape`, so that it counts as new.
  void Forget(const TopoDS_Shape& shape);

  // `made` is a new face, edge or vertex, which the tag manager names after `source` (may be null).
  // It is followed from here on. Generating overrides what else arrives at that very shape now.
  void Generate(const ObxENTITY& source, const TopoDS_Shape& made, ObxRole role,
                uint32_t index = 0);
  void Generate(const ObxENTITY& source, const TopTools_ListOfShape& made, ObxRole role);
  // Sets an attribute on whatever becomes of `shape`.
  void Attach(const TopoDS_Shape& shape, ObxAttributePtr attribute);
  // Call before Generate. May be null. It also names the faces left without a name, as kOther.
  void SetTagManager(const ObxTagManager* tags);

  // Merges all neighbouring faces of `shape` that lie on one surface and have no no-merge mark
  // between them, follows that, and answers the new shape.
  TopoDS_Shape MergeFaces(const TopoDS_Shape& shape);
  // Only those that `wanted` accepts.
  TopoDS_Shape MergeFaces(
      const TopoDS_Shape& shape,
      const std::function<bool(const TopoDS_Shape&, const TopoDS_Shape&)>& wanted);
  // And replaces each of `carried`, which `wanted` must leave alone, with its image.
  TopoDS_Shape MergeFaces(
      const TopoDS_Shape& shape,
      const std::function<bool(const TopoDS_Shape&, const TopoDS_Shape&)>& wanted,
      std::vector<TopoDS_Shape>& carried);

  // The results. A shape may be a solid, shell, face, wire or edge, or compounds of them; loose
  // faces and edges are gathered into lumps and wires by connection; a null shape gives the empty
  // body.
  void Replace(const ObxBODY& body, const TopoDS_Shape& shape);
  // `out` is set when the change commits, and must live until then.
  void Create(const ObxPartition& partition, const TopoDS_Shape& shape, ObxBODY& out);
  void Consume(const ObxBODY& body);

  // The same two for a finished value, as when it shares the topology of another.
  void Replace(const ObxBODY& body, std::shared_ptr<BodyValue> value);
  void Create(const ObxPartition& partition, std::shared_ptr<BodyValue> value, ObxBODY& out);

 private:
  friend WyxResult Commit(const std::function<WyxResult(Change&)>& operation);
  struct Result;

  void BuildValues();
  void Publish();

  std::unique_ptr<Lineage> lineage_;
  std::vector<Result> results_;
};

// Counts as one kernel operation. Anything but plain success from `operation` commits nothing.
WyxResult Commit(const std::function<WyxResult(Change&)>& operation);

// Commit for a body made from nothing.
WyxResult CommitNew(const ObxPartition& partition, ObxBODY& out,
                    const std::function<TopoDS_Shape()>& make);

// Thrown inside an operation, makes it fail with this result.
struct Refusal {
  WyxResult result;
};

}  // namespace obx::internal
