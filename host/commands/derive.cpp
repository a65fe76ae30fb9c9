#include "host/commands/derive.h"

#include <fmt/core.h>

#include <filesystem>

#include "host/commands/derive_target.h"
#include "module/derive/tree/part/dp_root_node.h"
#include "platform/base/text.h"
#include "platform/derive/collector.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"

namespace {

WyxResult OpenOrMakePart(const std::wstring& path, ZmoRef<QoxPart>& part) {
  if (!path.ends_with(NlxDocument::kPartExtension))
    return Wyx::Failure(L"A derive goes into a part: the name of " + path + L" must end in " +
                        std::wstring(NlxDocument::kPartExtension) + L".");
  std::error_code unreadable;
  if (std::filesystem::exists(Wyx::ToFilePath(path), unreadable)) return OpenPart(path, part);
  part = ZmoCast<QoxPart>(NlxDocument::New<QoxPart>(path).GetComponent());
  return {};
}

ZmoRef<QoxDerivedCollector> DeriveOf(const ZmoRef<QoxComponent>& source,
                                     const ZmoRef<QoxPart>& target) {
  for (const auto& derive : LiveDerivesOf(target))
    if (derive->GetCompDef() && derive->GetCompDef()->GetComponent() == source) return derive;
  return {};
}

void SetOptions(TvxRootDerCompNode& root, const DeriveOptions& options) {
  root.SetScaleExpression(Wyx::FromUtf8(options.scale));
  root.SetMirrorPlane(options.mirror);
  root.SetMSB(!options.single_body);
  root.SetMergeFaces(!options.no_merge_faces);
  root.SetWorkingBodyMode(options.work_surfaces);
  root.SetRMM(options.reduced_memory);
}

WyxResult Define(const ZmoRef<QoxComponent>& source, const ZmoRef<QoxPart>& target,
                 const DeriveOptions& options) {
  const auto refusal = [&] {
    return Wyx::Failure(Wyx::FromUtf8(options.source) + L" cannot be derived.");
  };
  TvxRootDPNode root;
  const auto existing = DeriveOf(source, target);
  if (!(existing ? root.Initialize(existing) : root.InitializeFrom(source, target->GetFragment())))
    return root.GetSourceProblem().IsOk() ? refusal() : root.GetSourceProblem();
  SetOptions(root, options);
  QoxNodeSet nodes;
  if (!(existing ? root.Commit(nodes) : !root.Build(nodes).IsNull())) return refusal();
  return ComputePart(target);
}

}  // namespace

WyxResult Derive(const DeriveOptions& options) {
  NlxDocument* source = nullptr;
  if (const WyxResult opened = NlxDocument::Open(Wyx::FromUtf8(options.source), source);
      !opened.IsOk())
    return opened;
  ZmoRef<QoxPart> target;
  if (const WyxResult opened = OpenOrMakePart(Wyx::FromUtf8(options.target), target);
      !opened.IsOk())
    return opened;
  if (const WyxResult problem = CheckSources(target); !problem.IsOk()) return problem;

  const WyxResult derived =
      WithAllMessages([&] { return Define(source->GetComponent(), target, options); });
  if (!derived.IsOk()) return derived;
  if (const WyxResult saved = Nlx::DocumentOf(target)->Save(); !saved.IsOk()) return saved;
  fmt::print("Derived {} into {}.\n", options.source, options.target);
  return {};
}
