/*
 * Answers which derived parameters a fragment holds and where they come from, working from the
 * current state of the document on each call. GetAllDerivedFolder gathers the folders,
 * GetDerivedParameters reads one of them through RealsOf, and FindFolderOfParameter joins the two,
 * so a new kind of folder must be added to both the gathering and the reading. The last two
 * functions follow the dependency graph instead: from a parameter back to its copier, and from a
 * definition forward to its copiers.
 */
#include "module/derive/parameters/derived_parameters.h"

#include <algorithm>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/derived_part_util.h"
#include "module/derive/parameters/parameter_copier.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/notification.h"
#include "platform/model/documents/part.h"

namespace QoxDerivedPartUtil {
namespace {

using ComponentKey = ZmoRef<QoxDerivedCompKeyBuilder>;

ComponentKey PrimaryKeyOf(const ZmoRef<QoxDerivedAssembly>& assembly) {
  const auto copier = assembly.Peek()->GetDerivedAssemblyCopier();
  return copier ? copier.Peek()->GetPrimaryKey() : nullptr;
}

void AddFoldersOf(const ZmoRef<QoxDerivedAssembly>& assembly,
                  std::vector<ZmoRef<QoxDirectedConstraint>>& folders) {
  const ComponentKey primary = PrimaryKeyOf(assembly);
  // An assembly without a primary key or with a broken link adds no folders at all.
  if (!primary || assembly.Peek()->IsLinkBroken()) return;
  for (QoxDerCompNodeIterator it(primary.Peek()->GetParent()); !it.IsDone(); ++it) {
    const auto key = ZmoCast<QoxDerivedCompKeyBuilder>(it.GetKey());
    const TvxOccurrenceKey* occurrence = key ? TvxOccurrenceKey::Of(key) : nullptr;
    // The occurrence is looked up only from a non-null key, so testing it first also covers the
    // use of key in the second half.
    if (!occurrence || !key.Peek()->FindFolderKey(FolderType::kParameters)) continue;
    const ZmoRef<QoxDirectedConstraint> own = occurrence->GetDataCollector();
    // An occurrence without a collector of its own is listed as the assembly, whose parameters
    // RealsOf reads through the primary key.
    folders.push_back(own ? own : assembly);
  }
}

// No value means that the node is not a folder of derived parameters, while an empty list means a
// folder that has none at present.
std::optional<QoxReals> RealsOf(const ZmoRef<QoxDirectedConstraint>& folder) {
  if (const auto copier = ZmoCast<QoxDerivedParameterCopier>(folder))
    return copier.Peek()->GetParameters(DerivedSide::kTarget);
  if (const auto part = ZmoCast<QoxDerivedPart>(folder)) return part.Peek()->GetParameters();
  if (const auto assembly = ZmoCast<QoxDerivedAssembly>(folder);
      assembly && assembly.Peek()->GetDerivedCopier())
    return QoxDerivedCompKeyBuilder::ParameterTargetsIn(PrimaryKeyOf(assembly));
  if (const auto occurrence = ZmoCast<QoxDerivedOccDataCollector>(folder))
    return QoxDerivedCompKeyBuilder::ParameterTargetsIn(
        ZmoCast<QoxDerivedCompKeyBuilder>(occurrence.Peek()->GetKeyBuilder()));
  return std::nullopt;
}

}  // namespace

std::optional<QoxScalars> GetDerivedParameters(const ZmoRef<QoxDirectedConstraint>& folder) {
  const std::optional<QoxReals> reals = RealsOf(folder);
  if (!reals) return std::nullopt;
  QoxScalars parameters(reals->begin(), reals->end());
  // Folders deliver in orders of their own; a copier goes by source id. If its sources 4 and 9
  // have the derived ids 31 and 20, they arrive as 31, 20 and leave as 20, 31.
  std::ranges::sort(parameters, {},
                    [](const auto& parameter) { return parameter.Peek()->GetNodeId(); });
  return parameters;
}

std::vector<ZmoRef<QoxDirectedConstraint>> GetAllDerivedFolder(
    const ZmoRef<QoxFragment>& fragment) {
  if (!fragment) return {};
  const auto copiers = fragment.Peek()->GetNodesOf<QoxDerivedParameterCopier>();
  std::vector<ZmoRef<QoxDirectedConstraint>> folders(copiers.begin(), copiers.end());

  // Broken links are sorted out after this lookup: parts by the test in the loop, assemblies in
  // AddFoldersOf. Copiers are listed whatever their state, even when they hold no parameters.
  const DerivedComponents derives =
      GetDerivedComponentsIgnoreLink(ZmoCast<QoxPart>(fragment.Peek()->GetContainer()));
  for (const auto& part : derives.parts)
    if (!part.Peek()->IsLinkBroken() && !part.Peek()->GetParameters().empty())
      folders.push_back(part);
  for (const auto& assembly : derives.assemblies) AddFoldersOf(assembly, folders);
  return folders;
}

// Reads and sorts the folders one after another until one contains the parameter, so the cost
// grows with the number of derived parameters in the fragment. Copiers are asked before parts, and
// parts before assemblies.
ZmoRef<QoxDirectedConstraint> FindFolderOfParameter(const ZmoRef<QoxScalar>& parameter) {
  if (!parameter) return {};
  for (const auto& folder : GetAllDerivedFolder(parameter.Peek()->GetFragment()))
    if (std::ranges::count(GetDerivedParameters(folder).value_or(QoxScalars()), parameter) != 0)
      return folder;
  return {};
}

ZmoRef<QoxNode> GetParameterFromSourceAssembly(const ZmoRef<QoxComponent>& assembly,
                                               const ZmoRef<QoxScalar>& parameter) {
  if (!assembly || !parameter) return {};
  const QoxFragment& fragment = *assembly.Peek()->GetFragment().Peek();
  const auto copier = fragment.GetImmediateKindOfPredecessor<QoxDerivedParameterCopier>(parameter);
  return copier ? copier.Peek()->GetSourceNode(ZmoCast<QoxReal>(parameter)) : nullptr;
}

void OnBaseParameterChange(const ZmoRef<QoxComponentDef>& definition,
                           const NlxNotificationField& field) {
  if (!definition || field.FieldID() != ENlxFieldID::kSharedObjects) return;
  const QoxFragment& fragment = *definition.Peek()->GetFragment().Peek();
  // The copiers count as successors because each names its definition in GetDependencies. They are
  // only marked here; the copying itself belongs to Compute.
  for (const auto& copier :
       fragment.GetImmediateKindOfSuccessors<QoxDerivedParameterCopier>(definition))
    copier->MarkEdited();
}

}  // namespace QoxDerivedPartUtil
