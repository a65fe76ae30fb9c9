#include "platform/model/features/kernel_modeler.h"

namespace {

constexpr uint32_t kNotABoolean = 0xE0010014;

}  // namespace

WyxResult QoxKernelModeler::PerformBoolean(QoxOperation operation, const ObxBODY& tool,
                                           const ObxBODY& blank, bool* had_effect,
                                           const ObxBooleanOptions& options) {
  switch (operation) {
    case QoxOperation::kCut:
      return obx::boolean(tool, blank, ObxBooleanType::kSubtract, options, had_effect);
    case QoxOperation::kJoin:
      return obx::boolean(tool, blank, ObxBooleanType::kUnite, options, had_effect);
    case QoxOperation::kIntersect:
      return obx::boolean(tool, blank, ObxBooleanType::kIntersect, options, had_effect);
    default:
      return WyxResult(kNotABoolean, "Model/KernelModeler");
  }
}
