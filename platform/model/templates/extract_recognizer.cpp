/*
 * Keeps the shared list of recognizers for template extraction, sorted by category and rank, and
 * supplies the base class's default matching. RecognizersFor filters that list by a source and a
 * search node and keeps its order. The list holds plain pointers and deletes none of them, so a
 * recognizer must be removed before it is destroyed.
 */
#include "platform/model/templates/extract_recognizer.h"

#include <algorithm>
#include <mutex>

#include "platform/storage/object.h"

namespace {

using Recognizers = QoxTemplateExtractRecognizerPriorityMgr::Recognizers;

struct Registry {
  std::mutex mutex;
  Recognizers recognizers;
};

Registry& TheRegistry() {
  // Built on first use, so recognizers can register even from static initializers in other files.
  static Registry registry;
  return registry;
}

bool ConsultedBefore(const QoxExtractRecognizerBase* one, const QoxExtractRecognizerBase* other) {
  // The lower category goes first, but within a category the higher rank does: category 1 rank 5,
  // then category 1 rank 2, then category 2 rank 9.
  if (one->GetCategory() != other->GetCategory()) return one->GetCategory() < other->GetCategory();
  return one->GetRank() > other->GetRank();
}

}  // namespace

ZmoRef<QoxNode> QoxExtractRecognizerBase::InputNode(const ZmoRef<QoxNode>&) { return nullptr; }

bool QoxExtractRecognizerBase::MatchesSourceAndSearch(const ZmoRef<QoxNode>& source,
                                                      const ZmoRef<QoxNode>& search) const {
  return source_.Matches(source) && search_.Matches(search);
}

bool QoxExtractRecognizerBase::MatchesPattern(const QoxExtractionMetaPattern& pattern) const {
  // Without a stack no pattern fits.
  return stack_ && pattern.Fits(*stack_);
}

ZmoRef<QoxNode> QoxExtractRecognizerBase::StackFront() const {
  // A missing stack and an empty one both read as null.
  return stack_ && !stack_->empty() ? stack_->front() : nullptr;
}

ZmoRef<QoxNode> QoxExtractRecognizerBase::StackBack() const {
  return stack_ && !stack_->empty() ? stack_->back() : nullptr;
}

void QoxTemplateExtractRecognizerPriorityMgr::AddRecognizers(const Recognizers& recognizers) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  for (QoxExtractRecognizerBase* recognizer : recognizers)
    if (recognizer &&
        std::ranges::find(registry.recognizers, recognizer) == registry.recognizers.end())
      registry.recognizers.push_back(recognizer);
  // The stable sort leaves recognizers of equal category and rank in the order they were added,
  // across calls too.
  std::ranges::stable_sort(registry.recognizers, ConsultedBefore);
}

void QoxTemplateExtractRecognizerPriorityMgr::RemoveRecognizers(const Recognizers& recognizers) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  // Removing one that is not listed has no effect.
  for (QoxExtractRecognizerBase* recognizer : recognizers)
    std::erase(registry.recognizers, recognizer);
}

const Recognizers& QoxTemplateExtractRecognizerPriorityMgr::GetRecognizers() {
  return TheRegistry().recognizers;
}

Recognizers QoxTemplateExtractRecognizerPriorityMgr::RecognizersFor(const ZmoRef<QoxNode>& source,
                                                                    const ZmoRef<QoxNode>& search) {
  Recognizers found;
  for (QoxExtractRecognizerBase* recognizer : GetRecognizers())
    if (recognizer->MatchesSourceAndSearch(source, search)) found.push_back(recognizer);
  return found;
}
