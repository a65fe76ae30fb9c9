/*
 * Opens the part that a command works on, checks the sources of its derives, computes it and
 * gathers what was posted on the way. The source checks and the compute both run inside
 * WithAllMessages, so a caller gets either a plain success or one failure with the collected text,
 * while warnings go to stderr. RetryFailures only marks what is in error, so it has an effect only
 * if a compute such as ComputePart follows it.
 */
#include "host/commands/derive_target.h"

#include <fmt/core.h>

#include "host/document_files.h"
#include "host/progress_line.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/kernel/measure.h"
#include "platform/model/assembly/nesting.h"
#include "platform/model/bodies/body.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"

// If the document cannot be opened, `part` is left as it was. If it opens but holds something
// else, the cast leaves `part` empty, and that is what the failure is told from.
WyxResult OpenPart(const WyxPath& path, ZmoRef<QoxPart>& part) {
  NlxDocument* document = nullptr;
  if (const WyxResult opened = OpenDocument(path, document); !opened.IsOk()) return opened;
  part = ZmoCast<QoxPart>(document->GetComponent());
  return part ? WyxResult()
              : Wyx::Failure(path.File() + L" is not a part, and only parts hold derives.");
}

std::vector<ZmoRef<QoxDerivedCollector>> LiveDerivesOf(const ZmoRef<QoxPart>& part) {
  auto derives = part->GetFragment()->GetNodesOf<QoxDerivedCollector>();
  std::erase_if(derives, [](const auto& derive) { return !derive->IsLinkLive(); });
  return derives;
}

// Neither loop stops at a bad source. The rest are still checked, so that each can post its
// message for WithAllMessages to collect.
WyxResult CheckSources(const ZmoRef<QoxPart>& part) {
  return WithAllMessages([&] {
    const ProgressLine progress("Opening sources");
    WyxResult problem;
    for (const auto& derive : LiveDerivesOf(part)) {
      // A circle of links may have closed without a change of this source.
      if (derive->IsSourceInstanceDisallowed())
        derive->SetDerivedFlag(QoxDerivedCollector::kSourceDisallowed);
      // Nesting is looked at only once the source has passed, because that check needs the
      // source's component.
      WyxResult result = derive->CheckSource();
      if (result.IsOk()) result = Nlx::CheckNesting(derive->GetCompDef()->GetComponent());
      if (!result.IsOk()) problem = result;
    }
    // Parameters that are linked alone have a copier, but no derive to speak for them.
    for (const auto& copier : part->GetFragment()->GetNodesOf<QoxDerivedCopier>()) {
      // A copier with a collector was covered by the loop above, and one without a component
      // definition has nothing to check.
      if (copier->GetDerivedCollector() || !copier->GetCompDef()) continue;
      if (const WyxResult result = copier->GetCompDef()->CheckSource(); !result.IsOk())
        problem = result;
    }
    return problem;
  });
}

WyxResult WithAllMessages(const std::function<WyxResult()>& work) {
  WyxResultMessageParent scope;
  const WyxResult result = work();
  WyxSequentialSet<std::wstring> texts;
  // After a failure every message counts. After a success only warnings do, so that other messages
  // do not turn a good result into a warning.
  for (const auto& message : scope.TakeMessages())
    if (!result.Succeeded() || WyxResult(WyxStatus{message->Code()}).IsWarning())
      texts.Add(message->FullText());
  if (result.Succeeded() && texts.empty()) return result;

  // The result's own text is used only when no message was kept. Two messages A and B give "A", a
  // line break and "B".
  std::wstring all = texts.empty() ? result.Text() : L"";
  for (const std::wstring& text : texts) all += (all.empty() ? L"" : L"\n") + text;
  // A warning is printed and then returned as a plain success, so callers that test IsOk() carry
  // on.
  if (!result.IsWarning() && !result.Succeeded()) return Wyx::Failure(all);
  fmt::print(stderr, "tvqo: warning: {}\n", Wyx::ToUtf8(all));
  return {};
}

void RetryFailures(const ZmoRef<QoxPart>& part) {
  for (const auto& feature : part->GetAllFeatures())
    if (!feature->IsHealthy()) feature->MarkEdited();
  for (const auto& derive : LiveDerivesOf(part))
    if (!derive->IsHealthy() && derive->IsUnsuppressed()) derive->SetOutOfDate();
}

namespace {

// Once for each change of a body's geometry, here, so that its file keeps what a show of it and the
// summary of a command print: the volume of a solid, the area of a surface, whether it is valid.
void MeasureBodies(const ZmoRef<QoxPart>& part) {
  for (const auto& body : part->GetBodies()) {
    for (const ObxBODY& geometry : body->GetModelerBodies()) {
      // A body of volume 12 has only its volume taken. One of volume 0, or a work surface whatever
      // its volume, has its area taken too.
      if (obx::get_volume(geometry) <= 0 || body->IsFlagOn(kQoxWorkSurfaceFlag))
        (void)obx::get_area(geometry);
      (void)obx::is_valid_body(geometry);
    }
  }
}

}  // namespace

// The warnings come before the compute, and concern only other parts that this one uses. The
// bodies are measured even if the compute failed, and its result is what the caller gets.
WyxResult ComputePart(const ZmoRef<QoxPart>& part) {
  for (const NlxDocument* document : NlxDocument::All()) {
    const auto source = ZmoCast<QoxPart>(document->GetComponent());
    if (source && source != part && source->GetFragment()->IsBehind() && Nlx::Uses(part, source))
      fmt::print(stderr, "tvqo: warning: {} is itself out of date, and is used as it was saved.\n",
                 Wyx::ToUtf8(document->Location().DisplayName()));
  }
  const WyxResult computed = WithAllMessages([&] {
    const ProgressLine progress("Computing");
    return QoxComputeEngine::Recompute(part->GetFragment());
  });
  WithProgress("Measuring the bodies", [&] { MeasureBodies(part); });
  return computed;
}
