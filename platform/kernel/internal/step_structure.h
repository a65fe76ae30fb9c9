// The products and occurrences of a STEP file, read straight from its entities. Open CASCADE's
// reader of assemblies searches, for each occurrence, every other one that places the same part and
// every placement of its assembly, so a file of thousands of occurrences takes a time that grows as
// their square. Here each entity is visited once, and only the parts go through the translator.
#pragma once

#include <STEPControl_Reader.hxx>
#include <deque>

#include "platform/kernel/internal/step_transfer.h"

namespace obx::internal {

// For a file that places its parts in the common way: each occurrence by one relation of shapes
// with a transformation between two axis placements, assemblies that hold nothing but placements.
// Answers false, having transferred nothing, for any other structure, which the full reader of
// assemblies then takes. The products come as that reader gives them: each after all that it
// places, named as it names them; `roots` places each product that nothing else places.
bool TransferPlainProducts(STEPControl_Reader& reader, std::deque<StepShapeProduct>& products,
                           std::vector<ObxStepOccurrence>& roots);

}  // namespace obx::internal
