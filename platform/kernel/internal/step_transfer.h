// What the STEP reader process does, and how its answer travels back. The reader is Open CASCADE's,
// and a hostile file can crash it, hang it or make it take all the memory there is; so it runs in
// a process of its own (step_reader_process.h), and the shapes come back in the kernel's binary
// form, which the caller checks as it would a stored body.
#pragma once

#include <TopoDS_Shape.hxx>
#include <filesystem>
#include <gp_Trsf.hxx>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/matrix3d.h"
#include "platform/kernel/step.h"

namespace obx::internal {

// How the reader's answer begins.
inline constexpr std::string_view kStepAnswerMagic = "TvQo STEP answer 1";

enum class StepReading : char { kOneShape = 'o', kProducts = 'p' };

// An ObxStepProduct before it has a body: a null shape for an assembly.
struct StepShapeProduct {
  std::wstring name;
  TopoDS_Shape shape;
  std::vector<ObxStepOccurrence> occurrences;
};

// Open CASCADE sets its translators up once, and LeakSanitizer takes 3 KB of their option tables
// for lost. A suppression cannot single those out: the libraries keep no frame pointers, so all
// that comes from their allocator has the same short stack.
void PrepareStepTranslators();

// The reader gives millimetres, whatever unit a file uses. The shape's location goes into its
// geometry, so that the part that it makes keeps none.
TopoDS_Shape ScaledShape(const TopoDS_Shape& shape, double factor);

// The translators give lengths in millimetres; the kernel keeps centimetres.
inline constexpr double kCentimetresPerMillimetre = 0.1;

// A placement as the kernel keeps it: the translation in centimetres.
ZuGeMatrix3d PlacementFrom(const gp_Trsf& transform);

// Reads the file in this process, in centimetres. For kOneShape there is one product.
WyxResult TransferStep(const std::filesystem::path& file, StepReading reading,
                       std::vector<StepShapeProduct>& products);

// The reader's answer: the products, or the result that refused the file.
std::string EncodeStepAnswer(const WyxResult& result,
                             const std::vector<StepShapeProduct>& products);
// The answer comes from a process that read hostile input, so it is checked as closely as a file.
WyxResult DecodeStepAnswer(std::string_view bytes, const std::filesystem::path& file,
                           std::vector<StepShapeProduct>& products);

}  // namespace obx::internal
