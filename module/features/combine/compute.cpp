/*
 * Computes a combine by uniting the tools into one body and applying that to the base with a
 * single boolean. The computer checks the inputs and filters unusable tools out of a local list.
 * UniteTools then builds the tool body, and ApplyToBase names its faces, caches it and changes the
 * base in place. The stored tool set is trimmed only after success, or when no usable tool is
 * left.
 */
#include <algorithm>

#include "module/features/combine/combine.h"
#include "module/features/common/feature_run.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/body.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"

namespace {

using namespace QoxCombine;

struct CombineStates {
  explicit CombineStates(const QoxStates& states)
      : base(states.At<QoxMatchedBody>(kBase)),
        tools(states.At<QoxBodyStateSet>(kTools)),
        operation(states.At<QoxOperationEnum>(kOperation)),
        keep_tools(states.At<QoxBool>(kKeepTools)) {}

  bool AreComplete() const { return base && tools && operation && keep_tools; }

  ZmoRef<QoxMatchedBody> base;
  ZmoRef<QoxBodyStateSet> tools;
  ZmoRef<QoxOperationEnum> operation;
  ZmoRef<QoxBool> keep_tools;
};

// A body that an earlier feature has consumed has no kernel body, and so is null.
bool IsCombinableBody(const ZmoRef<QoxBody>& body) {
  return !body->IsNull() && body->GetType() == Gyx::BodyType::kSolid;
}

// A tool that is only suppressed takes no part now, but will when it is restored.
void DropUselessTools(QoxBodyStateSet& tools, const QoxBodies& participating) {
  QoxBodies kept = tools.GetBodies();
  // With A participating and A, B and a suppressed C stored, only B goes: A is found in the list
  // and C is not unsuppressed.
  std::erase_if(kept, [&](const auto& tool) {
    return tool->IsUnsuppressed() && std::ranges::count(participating, tool) == 0;
  });
  tools.SetBodies(kept);
}

ZmoRef<QoxBody> SoleCombinableBody(const QoxMatchedBody& matched) {
  const QoxBodies bodies = matched.GetBodies();
  return bodies.size() == 1 && IsCombinableBody(bodies.front()) ? bodies.front() : nullptr;
}

WyxResult UniteTools(const FeatureRun& run, const QoxBodies& tools, bool keep, ScopedBody& united) {
  for (const auto& tool : tools) {
    // Without keep, the piece takes over the tool's own body, so uniting uses it up; with keep, it
    // starts empty and receives a copy in the run's partition.
    ScopedBody piece(keep ? ObxBODY() : tool->GetModelerBody());
    WyxResult result =
        keep ? obx::copy_body(tool->GetModelerBody(), *piece, run.Partition()) : WyxResult();
    // The first piece has nothing to unite with and becomes the target: for tools A, B and C, B is
    // united with A, then C with the result.
    if (result.Succeeded() && *united) result = obx::unite(*piece, *united);
    if (!result.Succeeded()) return result;
    if (!*united) united = std::move(piece);
  }
  return {};
}

// Under the first tagging scheme the faces of the tools kept the names that the tools gave them;
// since, each is the combine's copy of what it was. A combine without a stored version names by
// the current scheme.
void TagToolBodyFaces(const QoxFeature& combine, const FqxFeatureIdentifier& identifier,
                      const ObxBODY& tool) {
  const auto versions = combine.FindAttribute<QoxTaggingSchemeVersionAttribute>();
  const uint32_t version = versions ? versions->GetVersionNumber(QoxCombine::kTaggingKey)
                                    : QoxTaggingSchemeVersionAttribute::kUnknownVersion;
  if (version != QoxCombine::kToolNamesScheme) {
    FqxTagMgrCombine::TagToolBodyFaces(tool, identifier);
    return;
  }
  FqxNameUtil::StripFeatureTagAttrib(tool);
  FqxTagManager(identifier).TagUnnamedFaces(tool);
}

WyxResult ApplyToBase(FeatureRun& run, QoxOperation operation, const ObxBODY& tool,
                      const ZmoRef<QoxBody>& base) {
  // Naming comes first, so that the cached copy and the faces that the boolean brings into the
  // base carry the same names.
  TagToolBodyFaces(*run.Feature(), run.Identifier(), tool);
  bool had_effect = false;
  WyxResult result = run.CacheToolBody(tool, operation);
  if (result.Succeeded())
    result = QoxKernelModeler::PerformBoolean(operation, tool, base->GetModelerBody(), &had_effect);
  if (!result.Succeeded()) return run.Fail(result);

  // A join that changes nothing passes without marking the base modified; a cut or an intersection
  // that changes nothing fails.
  if (had_effect)
    run.NoteModified(base);
  else if (operation != QoxOperation::kJoin)
    return run.Fail<QoxDiagBooleanHadNoEffect>(TvxMessage::kChangedNothing);
  return run.FailIfEmptied(base->GetModelerBody());
}

}  // namespace

WyxResult QoxCombineComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Combine");
  const CombineStates combine(states);
  if (!run.InputsHealthy() || !combine.AreComplete()) return run.FailOnInputs();

  const auto base = SoleCombinableBody(*combine.base);
  if (!base) return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoSolidBody);

  QoxBodies tools = combine.tools->GetBodies();
  // A body cannot be both: when tools are not kept, uniting them could use up the base before the
  // boolean reaches it.
  if (std::ranges::count(tools, base) > 0) return run.Fail(TvxMessage::kBaseIsATool);
  std::erase_if(tools, std::not_fn(IsCombinableBody));
  if (tools.empty()) {
    // With nothing participating, every tool that is not suppressed is dropped.
    DropUselessTools(*combine.tools, {});
    return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoSolidBody);
  }

  ScopedBody tool;
  if (const WyxResult united = UniteTools(run, tools, combine.keep_tools->GetValue(), tool);
      !united.Succeeded())
    return run.Fail(united);
  const WyxResult result = ApplyToBase(run, combine.operation->Get(), *tool, base);
  // Tools that took part stay in the set, used up or not; when the boolean fails, the set is left
  // alone.
  if (result.Succeeded()) DropUselessTools(*combine.tools, tools);
  return result;
}
