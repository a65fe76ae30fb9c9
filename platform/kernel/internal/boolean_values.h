// Booleans as functions from values to a value. They throw Refusal when they fail.
#pragma once

#include <Message_ProgressRange.hxx>
#include <vector>

#include "platform/kernel/boolean.h"
#include "platform/kernel/internal/lineage.h"

class BOPAlgo_Builder;
class BOPAlgo_PaveFiller;

namespace obx::internal {

struct Tool {
  ValuePtr value;
  uint32_t id_offset;  // what survives of it has its own ids plus this in the result
};

struct BooleanRequest {
  ObxBooleanType type;
  ObxBooleanOptions options;
  std::vector<Tool> tools;
  uint32_t next_id;  // beyond the ids of blank and tools
  FaceEvents* events = nullptr;
};

// Both answer null when the boolean has no effect.
ValuePtr ComputeBoolean(const BodyValue& blank, const BooleanRequest& request);
// For one tool, a sheet that stands for all that lies behind it.
ValuePtr TrimBySheet(const BodyValue& blank, const BooleanRequest& request);

// Blank and tools all keep their ids, as one owner's.
inline constexpr Owner kOperands = 1;

// Runs a general-fuse algorithm without harm to its arguments, and follows it. `intersection`,
// where given, has intersected its arguments already, without harm to them either. Stopped by an
// interrupt request through `range`, it fails with kInterrupted.
TopoDS_Shape Run(BOPAlgo_Builder& algorithm, Lineage& lineage,
                 BOPAlgo_PaveFiller* intersection = nullptr,
                 const Message_ProgressRange& range = {});

// Pieces of one face always join up again after a boolean, a split or a trim: a seam or a mere
// touch should not divide it. With `options.merge_faces`, so do neighbours on one surface of which
// the operation touched either; `untouched` holds the faces from before it.
TopoDS_Shape RejoinFaces(const TopoDS_Shape& shape, const TopTools_DataMapOfShapeInteger& untouched,
                         const ObxBooleanOptions& options, Lineage& lineage);

// The result as the new value of the blank.
ValuePtr BuildBlank(const BodyValue& blank, const BooleanRequest& request, const Lineage& lineage,
                    const TopoDS_Shape& shape);

// The blank with one more boolean left pending; null when it must be done now.
ValuePtr Defer(const ObxBODY& blank, const ValuePtr& tool, ObxBooleanType type,
               const ObxBooleanOptions& options);
// Holds the body, whatever comes of its pending booleans.
Bnd_Box LooseBox(const BodyValue& value);

}  // namespace obx::internal
