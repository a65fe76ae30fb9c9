/*
 * Implements the stored states of the split features: copying a tool's entity, reporting
 * dependencies, and editing the set of tools. The set is changed by taking its members into a
 * local list, altering that and writing it back with SetMembers.
 */
#include "module/features/split/split_states.h"

#include <algorithm>

#include "module/storage/meta_type_library.h"
#include "platform/storage/define_class.h"

TVQO_DEFINE(QoxSplitTool, "{74C2E362-07A2-4B8D-ABB7-68DAD1D37F89}");
TVQO_DEFINE(QoxSplitToolConstraint, "{9D1371EF-7C0C-4535-94E1-8FA85955C1E3}");
TVQO_DEFINE(QoxSplitToolStateSet, "{A8660D96-383E-43E7-BD9E-E8456A056662}");
TVQO_DEFINE(QoxSplitVolumeData, "{1A27C8F9-23FB-490E-A88B-E776F14DC8B0}");
TVQO_DEFINE(QoxSplitBodyOrientationAttrib, "{B6C5116B-C370-4BDB-848E-63FC734FBC99}");

void QoxSplitTool::PassValue(const ZmoRef<QoxState>& target) const {
  if (const auto tool = ZmoCast<QoxSplitTool>(target)) tool->Edit(tool->entity_, entity_);
}

void QoxSplitTool::GetDependencies(QoxDependencies& dependencies) const {
  if (entity_) dependencies.Add(entity_);
}

void QoxSplitTool::Fields(ZmoFields& f) { f(entity_); }

void QoxSplitToolConstraint::GetDependencies(QoxDependencies& dependencies) const {
  if (entity_) dependencies.Add(entity_);
}

void QoxSplitToolConstraint::GetDependents(QoxDependencies& dependents) const {
  if (tool_) dependents.Add(tool_);
}

// Health is reset first, so that a state from an earlier run doesn't linger. The missing-tool case
// comes last, so that propagation can't override it. The call itself succeeds even then.
WyxResult QoxSplitToolConstraint::Compute(QoxComputeContext* /*context*/) {
  SetHealthy();
  PropagateHealthToSelf();
  if (!tool_) SetComatose();
  return {};
}

void QoxSplitToolConstraint::Fields(ZmoFields& f) {
  f(entity_);
  f(tool_);
}

// Doesn't look for duplicates: a tool added twice is listed twice.
void QoxSplitToolStateSet::Add(const ZmoRef<QoxState>& state) {
  if (!ZmoIs<QoxSplitTool>(state)) return;
  QoxStates tools = GetMembers();
  tools.push_back(state);
  SetMembers(std::move(tools));
}

bool QoxSplitToolStateSet::RemoveSplitTool(const ZmoRef<QoxSplitTool>& tool) {
  QoxStates tools = GetMembers();
  const auto found = std::ranges::find(tools, ZmoRef<QoxState>(tool));
  // A null tool is refused even if the list holds a null entry. Of a tool listed twice, one entry
  // stays.
  if (!tool || found == tools.end()) return false;
  tools.erase(found);
  SetMembers(std::move(tools));
  return true;
}

void QoxSplitToolStateSet::PassValue(const ZmoRef<QoxState>& target) const {
  if (const auto set = ZmoCast<QoxSplitToolStateSet>(target)) set->SetMembers(GetMembers());
}

ZmoRef<QoxSplitTool> QoxSplitToolStateSet::GetSplitTool(int index) const {
  // Negative values are caught here and never reach At.
  return index < 0 ? nullptr : GetMembers().At<QoxSplitTool>(index);
}

void QoxSplitBodyOrientationAttrib::Fields(ZmoFields& f) { f(behind_); }
