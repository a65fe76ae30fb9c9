#include <algorithm>

#include "module/features/common/feature_run.h"
#include "module/features/trim/trim.h"
#include "module/features/trim/trim_states.h"
#include "module/features/trim/trim_util.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/trim.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/references/matched_entity.h"
#include "platform/naming/matching.h"
#include "platform/naming/tag_managers.h"

namespace {

using namespace QoxTrim;
using Kind = QoxTrimToolKind;

struct TrimStates {
  explicit TrimStates(const QoxStates& states)
      : kind(states.At<QoxTrimToolEnum>(kToolKind)),
        surfaces(states.At<QoxBodyStateSet>(kSurfaces)),
        profile(states.At<QoxWireSet>(kProfile)),
        plane(states.At<QoxPlane>(kPlane)),
        face(states.At<QoxMatchedFace>(kFace)),
        blank(states.At<QoxBody>(kBlank)),
        regions(states.At<QoxFaceRegionSelectionData>(kRegions)) {}

  ZmoRef<QoxTrimToolEnum> kind;
  ZmoRef<QoxBodyStateSet> surfaces;
  ZmoRef<QoxWireSet> profile;
  ZmoRef<QoxPlane> plane;
  ZmoRef<QoxMatchedFace> face;
  ZmoRef<QoxBody> blank;
  ZmoRef<QoxFaceRegionSelectionData> regions;
};

// One of the part's solids: a trim cuts surfaces only.
bool IsSolidOfPart(const FeatureRun& run, const ObxBODY& body) {
  if (!body || !run.Part()) return false;
  const auto solids = run.Part()->GetSolidModelerBodies();
  return std::ranges::count(solids, body) > 0 && obx::is_solid_body_comprehensive_test(body);
}

// The tool's own input, whose lack makes the trim comatose before anything is built.
WyxResult CheckTool(FeatureRun& run, const TrimStates& trim, std::vector<ObxFACE>& faces) {
  switch (trim.kind->Get()) {
    case Kind::kNone:
      return run.FailOnInputs();
    case Kind::kWorkPlane:
      return trim.plane ? WyxResult() : run.FailPlainly(TvxMessage::kTrimPlaneMissing);
    case Kind::kSketch:
      return trim.profile ? WyxResult() : run.FailPlainly(TvxMessage::kTrimSketchMissing);
    case Kind::kSurfaces:
      return trim.surfaces ? WyxResult() : run.FailPlainly(TvxMessage::kTrimSurfacesMissing);
    case Kind::kFace:
      if (!trim.face) return run.FailPlainly(TvxMessage::kTrimFaceMissing);
      faces = trim.face->GetFace();
      return faces.empty() ? run.Fail(TvxMessage::kTrimFaceMissing) : WyxResult();
  }
  return {};
}

// Every tool made so far is deleted when this goes, whatever the outcome.
using Tools = std::vector<ScopedBody>;

WyxResult AddTool(WyxResult made, ObxBODY& body, Tools& tools) {
  if (body) tools.emplace_back(std::exchange(body, {}));
  return made;
}

// The tools are named under the feature's identifier less its last entry: what they bring to the
// trimmed sheet then reads as made where the trim stands, not by the trim itself.
FqxFeatureIdentifier ToolIdentifier(const FqxFeatureIdentifier& feature) {
  FqxFeatureTag tag = feature.GetFeatureTag();
  if (!tag.empty()) tag.pop_back();
  return FqxFeatureIdentifier(std::move(tag));
}

WyxResult BuildTools(FeatureRun& run, const TrimStates& trim, const std::vector<ObxFACE>& faces,
                     Tools& tools) {
  const FqxFeatureIdentifier feature = ToolIdentifier(run.Identifier());
  const BBox box = run.Part() ? run.Part()->GetPartBox() : BBox();
  ObxBODY tool;
  switch (trim.kind->Get()) {
    case Kind::kWorkPlane: {
      const WyxResult made = AddTool(
          TrimUtil::GetTrimToolBodyFromWorkPlane(run.Partition(), feature, trim.plane, box, tool),
          tool, tools);
      return made.Succeeded() ? made : run.Error(TvxMessage::kTrimPlaneMissing);
    }
    case Kind::kSurfaces:
      if (!run.Part()) return Wyx::kInputMissing;
      for (const auto& surface : trim.surfaces->GetBodies()) {
        if (!surface || IsSolidOfPart(run, surface->GetModelerBody()))
          return run.Error(TvxMessage::kTrimSurfacesMissing);
        const WyxResult made =
            AddTool(TrimUtil::GetTrimToolBodyFromSurface(run.Partition(), feature, surface, tool),
                    tool, tools);
        if (!made.Succeeded()) return run.Error(TvxMessage::kTrimSurfacesMissing);
      }
      return {};
    case Kind::kSketch: {
      const WyxResult made =
          AddTool(TrimUtil::GetTrimToolBodyFromWireSet(run.Partition(), feature, trim.profile, box,
                                                       tool, run.Feature(), run.Context()),
                  tool, tools);
      if (made == Wyx::kInputMissing) return made;
      return made.Succeeded() ? made : run.Error(TvxMessage::kTrimSketchMissing);
    }
    case Kind::kFace:
      if (!run.Part() || !run.Part()->GetBody(faces.front())) return Wyx::kInputMissing;
      return AddTool(TrimUtil::GetTrimToolBodyFromFace(run.Partition(), faces.front(), tool, false),
                     tool, tools);
    default:
      return Wyx::kInputMissing;
  }
}

// Where the user pointed, held to the faces of the given names. A region whose face is gone keeps
// nothing.
std::vector<ObxTrimRegion> RegionsOf(const TrimStates& trim, const ObxBODY& blank) {
  std::vector<ObxTrimRegion> regions;
  if (!trim.regions) return regions;
  const FqxMatchingManager matching({blank});
  for (const auto& [witness, face] : trim.regions->GetRegions()) {
    std::vector<ObxFACE> within = face ? matching.MatchFaceName(face) : std::vector<ObxFACE>();
    if (!face || !within.empty()) regions.push_back({witness, std::move(within)});
  }
  return regions;
}

}  // namespace

WyxResult TrimComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Trim");
  const TrimStates trim(states);
  if (!run.Feature() || !trim.kind) return run.FailOnInputs();
  std::vector<ObxFACE> faces;
  if (const WyxResult checked = CheckTool(run, trim, faces); !checked.Succeeded()) return checked;
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);

  Tools tools;
  if (const WyxResult built = BuildTools(run, trim, faces, tools); !built.Succeeded()) return built;
  if (tools.size() != 1) return Wyx::kInputMissing;

  if (!trim.blank) return Wyx::kInputMissing;
  const ObxBODY blank = trim.blank->GetModelerBody();
  if (!blank || IsSolidOfPart(run, blank) || !obx::has_sheet_lumps(blank))
    return run.Error(TvxMessage::kTrimBlankNotASurface);

  std::vector<ObxBODY> cutters;
  for (const ScopedBody& tool : tools) cutters.push_back(*tool);
  const WyxResult trimmed =
      QoxKernelModeler::PerformTrim(run.Identifier(), cutters, blank, RegionsOf(trim, blank));
  if (!trimmed.Succeeded()) {
    // The engine puts the body back; a part that was rolled back still hears of it.
    run.NoteRollback();
    return run.Fail(trimmed);
  }
  run.NoteModified(trim.blank);
  return trimmed;
}
