/*
 * Derives a part or an assembly into a part, which is opened or newly made, and saves that part.
 * Derive does the checks that need no derive root, then picks an instance of Define for an
 * assembly, a part or a member of a part family. Define runs the same steps for all three, and
 * overloads of Prepare, SetOptions and Commit supply what differs by root type. The target is
 * saved only after the derive has been committed and computed.
 */
#include "host/commands/derive.h"

#include <fmt/core.h>

#include <chrono>
#include <filesystem>

#include "host/commands/derive_target.h"
#include "host/commands/summary.h"
#include "host/document_files.h"
#include "host/progress_line.h"
#include "host/shrinkwrap/commit.h"
#include "module/front/deriving.h"
#include "platform/base/text.h"
#include "platform/derive/collector.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/document_services.h"

namespace {

WyxResult OpenOrMakePart(const WyxPath& path, ZmoRef<QoxPart>& part) {
  if (!path.File().ends_with(NlxDocument::kPartExtension))
    return Wyx::Failure(L"A derive goes into a part: the name of " + path.File() +
                        L" must end in " + std::wstring(NlxDocument::kPartExtension) + L".");
  // With an error code, a location that cannot be examined counts as absent and does not throw.
  std::error_code unreadable;
  if (std::filesystem::exists(WyxPathLocation(path).SystemPath(), unreadable))
    return OpenPart(path, part);
  part = ZmoCast<QoxPart>(NlxDocument::New<QoxPart>(path.File()).GetComponent());
  return {};
}

// Checked before the derive is built, which would refuse it in the words of its expressions.
WyxResult CheckScale(const std::string& text, const ZmoRef<QoxPart>& target) {
  const std::wstring advice =
      L" Give a number, or an expression of numbers and the part's parameters, such as --scale 2 "
      L"or --scale \"1/4\".";
  // Evaluated against the target, whose parameters the expression may name. So \"1/4\" gives 0.25
  // and passes, while \"2-2\" gives 0 and is refused below.
  const QoxEvaluation scale =
      QoxUnitUtil::Evaluate(Wyx::FromUtf8(text), target->GetFragment(), QoxUnitComplex());
  if (!scale) return Wyx::Failure(L"The scale " + scale.error + advice);
  if (scale.value > 0) return {};
  return Wyx::Failure(L"The scale \"" + Wyx::FromUtf8(text) + L"\" is not above zero." + advice);
}

// Gives the first live derive in the target whose source is this very component, or null if there
// is none. A derive without a component definition is passed over.
ZmoRef<QoxDerivedCollector> DeriveOf(const ZmoRef<QoxComponent>& source,
                                     const ZmoRef<QoxPart>& target) {
  for (const auto& derive : LiveDerivesOf(target))
    if (derive->GetCompDef() && derive->GetCompDef()->GetComponent() == source) return derive;
  return {};
}

void SetCommonOptions(TvxRootDerCompNode& root, const DeriveOptions& options) {
  root.SetScaleExpression(Wyx::FromUtf8(options.scale));
  root.SetMirrorPlane(options.mirror);
  // Choices among the occurrences can force a single body even when the option for it was not
  // given.
  root.SetMSB(!options.single_body && !options.occurrences.NeedsOneBody());
  root.SetMergeFaces(!options.no_merge_faces);
  root.SetWorkingBodyMode(options.work_surfaces);
  root.SetRMM(options.reduced_memory);
}

WyxResult SetOptions(TvxRootDPNode& root, const WyxPath& source, const DeriveOptions& options) {
  if (!options.occurrences.IsEmpty() || options.remove_voids || !options.shrinkwrap.IsEmpty() ||
      !source.LevelOfDetail().empty())
    return Wyx::Failure(source.File() + L" is a part, but some of the options are for assemblies.");
  SetCommonOptions(root, options);
  return {};
}

WyxResult SetOptions(TvxRootDANode& root, const WyxPath& source, const DeriveOptions& options) {
  if (options.work_surfaces && options.occurrences.NeedsOneBody())
    return Wyx::Failure(L"Work surfaces cannot be cut or intersected.");
  // The root may start from an existing derive with another level of detail, so the two are
  // compared even when the path names none. SetLOD is called only if they differ.
  if (source.LevelOfDetail() != root.GetLOD() && !root.SetLOD(source.LevelOfDetail()))
    return Wyx::Failure(source.File() + L" has no level of detail " + source.LevelOfDetail() +
                        L".");
  SetCommonOptions(root, options);
  root.SetRemoveInternalVoids(options.remove_voids);
  if (const WyxResult set = ApplyShrinkwrapOptions(options.shrinkwrap, root); !set.IsOk())
    return set;
  return ApplyChoices(options.occurrences, root);
}

// Nothing but a member derive needs anything before it reads its source.
template <typename Root>
WyxResult Prepare(Root&, const ZmoRef<QoxComponent>&, const DeriveOptions&) {
  return {};
}

// Overload resolution prefers this to the template above for a member derive, so the member is
// chosen before Define initializes the root.
WyxResult Prepare(TvxRootFamletNode& root, const ZmoRef<QoxComponent>& source,
                  const DeriveOptions& options) {
  return root.ChooseMember(ZmoCast<QoxPart>(source), Wyx::FromUtf8(options.member));
}

// A root that already has a collector is editing that derive, so its changes are committed;
// otherwise a new derive is built.
bool Commit(TvxRootDPNode& root) {
  QoxNodeSet nodes;
  return root.GetDerivedCollector() ? root.Commit(nodes) : !root.Build(nodes).IsNull();
}

bool Commit(TvxRootDANode& root) { return CommitShrinkwrap(root); }

template <typename Root>
WyxResult Define(const WyxPath& path, const ZmoRef<QoxComponent>& source,
                 const ZmoRef<QoxPart>& target, const DeriveOptions& options) {
  const auto refusal = [&] { return Wyx::Failure(path.Text() + L" cannot be derived."); };
  Root root;
  if (const WyxResult prepared = Prepare(root, source, options); !prepared.IsOk()) return prepared;
  // An earlier derive of the same source is edited, with or without --add, so repeating a command
  // does not add a second one.
  const auto existing = DeriveOf(source, target);
  const auto initialize = [&] {
    return existing ? root.Initialize(existing) : root.Initialize(path, target->GetFragment());
  };
  // The root's own account of the problem is preferred; the general refusal serves when it has
  // none.
  if (!WithProgress("Reading the source", initialize))
    return root.GetSourceProblem().IsOk() ? refusal() : root.GetSourceProblem();
  // Options come after the root is initialized, since they are checked against and set on what it
  // has read.
  if (const WyxResult set = SetOptions(root, path, options); !set.IsOk()) return set;
  return WithProgress("Deriving", [&] { return Commit(root); }) ? ComputePart(target) : refusal();
}

}  // namespace

WyxResult Derive(const DeriveOptions& options) {
  // Taken before the documents are opened, so the time in the summary includes reading them.
  const auto start = std::chrono::steady_clock::now();
  const WyxPath source_path = WyxPath::FromSystem(options.source);
  const WyxPath target_path = WyxPath::FromSystem(options.target);
  const std::wstring& file = source_path.File();
  NlxDocument* source = nullptr;
  if (const WyxResult opened = OpenDocument(source_path, source); !opened.IsOk()) return opened;
  ZmoRef<QoxPart> target;
  if (const WyxResult opened = OpenOrMakePart(target_path, target); !opened.IsOk()) return opened;
  if (const WyxResult problem = CheckSources(target); !problem.IsOk()) return problem;
  if (const WyxResult scale = CheckScale(options.scale, target); !scale.IsOk()) return scale;
  // An empty target passes, and so does one that already derives this source, which is then
  // updated. A target that holds only derives of other sources needs --add.
  if (const auto derives = LiveDerivesOf(target);
      !options.add && !derives.empty() && !DeriveOf(source->GetComponent(), target))
    return Wyx::Failure(target_path.File() + L" already holds a derive of " +
                        derives.front()->GetLabel() + L". Give --add to derive " + file +
                        L" into it as well, or choose another part with -o.");

  // Must be taken before the derive changes the target, as the summary is given this earlier state
  // along with the part.
  const OccurrenceRecords before = RecordOccurrences(target);
  const bool is_part = ZmoIs<QoxPart>(source->GetComponent());
  if (!is_part && !options.member.empty())
    return Wyx::Failure(file + L" is an assembly: only a part family has members.");
  // The three instances have the same signature, so one function pointer can hold whichever is
  // chosen. A member name matters only for a part, as an assembly with one was refused above.
  const auto define = !is_part                 ? Define<TvxRootDANode>
                      : options.member.empty() ? Define<TvxRootDPNode>
                                               : Define<TvxRootFamletNode>;
  const WyxResult derived =
      WithAllMessages([&] { return define(source_path, source->GetComponent(), target, options); });
  // A failure returns before the save, so a derive that went wrong is not written to the target's
  // file.
  if (!derived.IsOk()) return derived;
  if (const WyxResult saved = SaveDocuments({target}); !saved.IsOk()) return saved;
  // Ends in \"of \" so that it can stand before the source's name in both messages, and is empty
  // when no member was asked for.
  const std::string member =
      options.member.empty() ? std::string() : fmt::format("member {} of ", options.member);
  PrintSummary(fmt::format("Derived {}{} into {}", member, Wyx::ShownPath(options.source),
                           Wyx::ShownPath(options.target)),
               target, start, before);
  // A failed lookup is only a warning: the part has been saved by now, and the command still
  // succeeds.
  if (const SvxComponent* component = SvxComponent::Of(target);
      !member.empty() && component && component->HasFailedMemberLookup())
    fmt::print(stderr,
               "tvqo: warning: the {}{} could not be made from its row; {} holds what could be "
               "had.\n",
               member, Wyx::ShownPath(options.source), Wyx::ShownPath(options.target));
  return {};
}
