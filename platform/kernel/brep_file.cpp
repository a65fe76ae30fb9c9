/*
 * Reads a shape from a file into a new body, and writes a body's shape to one; a file that cannot
 * be read or written is reported by its path.
 */
#include "platform/kernel/brep_file.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>

#include "platform/base/text.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/solid_maker.h"

namespace obx {

using namespace internal;

WyxResult read_brep(const std::filesystem::path& file, ObxBODY& body,
                    const ObxPartition& partition) {
  return Commit([&](Change& change) -> WyxResult {
    TopoDS_Shape shape;
    if (!BRepTools::Read(shape, file.c_str(), BRep_Builder()))
      return WyxResult::PostResultN(kUnreadableFile, kKernelSource, {Wyx::FromUtf8(file.string())});
    // Solids are turned to face outward before the body is made, whichever way the file has them.
    change.Create(partition, WithOutwardSolids(shape), body);
    return {};
  });
}

WyxResult write_brep(const std::filesystem::path& file, const ObxBODY& body) {
  if (!body) return WyxResult(kNullEntity, kKernelSource);
  // Writing changes no body, so it needs no Commit.
  return Guarded([&]() -> WyxResult {
    if (BRepTools::Write(ShapeOf(body), file.c_str())) return {};
    return WyxResult::PostResultN(kUnwritableFile, kKernelSource, {Wyx::FromUtf8(file.string())});
  });
}

}  // namespace obx
