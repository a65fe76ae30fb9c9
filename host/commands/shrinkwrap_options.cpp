/*
 * Carries the shrinkwrap options of a command line over to the root of a derive. The switches and
 * the size ratio are set directly, while the length options go through a table that pairs each
 * with its flags and its limit, and each text is checked before the root gets it.
 */
#include "host/commands/shrinkwrap_options.h"

#include <cmath>

#include "module/front/shrinkwrap.h"
#include "platform/base/text.h"
#include "platform/model/units/unit_util.h"

namespace {

using Settings = QoxShrinkwrapSettings;
using enum ShrinkwrapFlag;

constexpr struct {
  std::optional<std::string> ShrinkwrapOptions::*text;
  ShrinkwrapFlag removes, removes_all;
  TvxRootDANode::Limit limit;
} kLimits[] = {
    {&ShrinkwrapOptions::max_hole_perimeter, kPatchExternalHole, kPatchAllExternalHole,
     &Settings::max_hole_perimeter},
    {&ShrinkwrapOptions::max_cut_perimeter, kRemoveCut, kRemoveAllCut,
     &Settings::max_cut_loop_perimeter},
    {&ShrinkwrapOptions::max_fillet_radius, kRemoveFillet, kRemoveAllFillet,
     &Settings::max_fillet_radius},
    {&ShrinkwrapOptions::max_chamfer_distance, kRemoveChamfer, kRemoveAllChamfer,
     &Settings::max_chamfer_distance},
};

// The root would take such a text for 1.
WyxResult CheckLength(const std::wstring& text, const TvxRootDANode& root) {
  const QoxEvaluation length =
      QoxUnitUtil::Evaluate(text, root.GetTrgFragment(), root.GetDistanceUnit());
  if (!length)
    return Wyx::Failure(L"The limit " + length.error + L" Give a length, such as \"12 mm\".");
  // Infinity would pass the test for greater than zero, so it is turned away first. "0 mm" and "-3
  // mm" get through here and fail in the next step.
  if (!std::isfinite(length.value))
    return Wyx::Failure(L"The limit \"" + text + L"\" is not a finite length.");
  return length.value > 0 ? WyxResult()
                          : Wyx::Failure(L"The limit \"" + text + L"\" must be greater than zero.");
}

}  // namespace

WyxResult ApplyShrinkwrapOptions(const ShrinkwrapOptions& options, TvxRootDANode& root) {
  Settings& settings = root.Shrinkwrap();
  root.SetShrinkwrap(!options.IsEmpty());
  settings.Set(kRemoveGeomByVis, options.remove_hidden);
  settings.Set(kRemovePartBySize, options.small_part_ratio.has_value());
  settings.Set(kPartSizeByDiagonal, false);
  // Without a ratio the setting keeps the value it had.
  settings.small_part_size_ratio =
      options.small_part_ratio.value_or(settings.small_part_size_ratio);
  if (options.max_hole_perimeter) settings.min_hole_perimeter = 0;

  for (const auto& [option, removes, removes_all, limit] : kLimits) {
    // Written for absent options too, so that a flag left on by earlier settings goes off. A bad
    // text returns midway with the rows before it already applied, so a caller must not go on with
    // the root after a failure.
    settings.Set(removes, (options.*option).has_value());
    settings.Set(removes_all, false);
    if (!(options.*option)) continue;
    const std::wstring text = Wyx::FromUtf8(*(options.*option));
    if (const WyxResult checked = CheckLength(text, root); !checked.IsOk()) return checked;
    root.SetLimit(limit, text);
  }
  return {};
}
