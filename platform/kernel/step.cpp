#include "platform/kernel/step.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <STEPControl_Reader.hxx>

#include "platform/base/text.h"
#include "platform/kernel/internal/commit.h"

namespace obx {

using namespace internal;

WyxResult read_step(const std::filesystem::path& file, ObxBODY& body,
                    const ObxPartition& partition) {
  // The reader converts whatever unit the file uses to millimetres.
  constexpr double kCentimetresPerMillimetre = 0.1;
  return Commit([&](Change& change) -> WyxResult {
    STEPControl_Reader reader;
    if (reader.ReadFile(file.c_str()) != IFSelect_RetDone || reader.TransferRoots() == 0)
      return WyxResult::PostResultN(kUnreadableFile, kKernelSource, {Wyx::FromUtf8(file.string())});
    gp_Trsf scaling;
    scaling.SetScale(gp::Origin(), kCentimetresPerMillimetre);
    change.Create(partition, BRepBuilderAPI_Transform(reader.OneShape(), scaling).Shape(), body);
    return {};
  });
}

}  // namespace obx
