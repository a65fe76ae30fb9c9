// Recognizers of template extraction. When the host takes features into a reusable template, its
// extractor walks the dependency graph from each chosen feature down to what it was built on, and
// keeps the path as a stack. A recognizer whose source and search classes fit the ends of the path
// says whether it claims the path, and which node, if any, becomes an input of the template.
//
// The extractor sets the context and the stack before it asks a recognizer anything.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/model/core/node_set.h"
#include "platform/model/templates/extraction_pattern.h"
#include "platform/storage/meta_type.h"

// What one extraction gathers, and how it runs.
class QoxExtractionContext {
 public:
  QoxExtractionContext() = default;
  explicit QoxExtractionContext(bool keeps_substitution_maps)
      : keeps_substitution_maps_(keeps_substitution_maps) {}

  // Set while the template takes solved substitution maps along as they are, rather than
  // extracting them again.
  bool KeepsSubstitutionMaps() const { return keeps_substitution_maps_; }

  // The nodes that recognizers recorded for the extractor to take along, each once, in order.
  const QoxNodeSet& GetNodeSet() const { return nodes_; }
  void FindOrAdd(const ZmoRef<QoxNode>& node) { nodes_.Add(node); }

 private:
  bool keeps_substitution_maps_ = false;
  QoxNodeSet nodes_;
};

class QoxExtractRecognizerBase {
 public:
  QoxExtractRecognizerBase(const QoxExtractRecognizerBase&) = delete;
  virtual ~QoxExtractRecognizerBase() = default;

  // The release in which the recognizer came; 0 for one that was always there.
  virtual uint32_t GetBirthDay() const { return 0; }
  // Whether it claims the path that ends at `node`.
  virtual bool Matches(const ZmoRef<QoxNode>& node) = 0;
  // The node that becomes an input of the template for that path; null for none.
  virtual ZmoRef<QoxNode> InputNode(const ZmoRef<QoxNode>& node);
  // Whether the recognizer is one to ask for a path from `source` to `search`: they are of its
  // source and search classes.
  virtual bool MatchesSourceAndSearch(const ZmoRef<QoxNode>& source,
                                      const ZmoRef<QoxNode>& search) const;

  void SetExtraction(QoxExtractionContext* context, const QoxExtractionNodeStack* stack) {
    context_ = context;
    stack_ = stack;
  }

  const QoxExtractionNodeFilter& GetSource() const { return source_; }
  const QoxExtractionNodeFilter& GetSearch() const { return search_; }
  uint32_t GetCategory() const { return category_; }
  uint32_t GetRank() const { return rank_; }

 protected:
  QoxExtractRecognizerBase(QoxExtractionNodeFilter source, QoxExtractionNodeFilter search,
                           uint32_t category, uint32_t rank)
      : source_(std::move(source)), search_(std::move(search)), category_(category), rank_(rank) {}

  // Whether the current stack fits the pattern; false while there is none.
  bool MatchesPattern(const QoxExtractionMetaPattern& pattern) const;
  // The first and the last node of the current stack; null while it is empty.
  ZmoRef<QoxNode> StackFront() const;
  ZmoRef<QoxNode> StackBack() const;
  // Null while no extraction is running.
  QoxExtractionContext* Context() const { return context_; }

 private:
  QoxExtractionContext* context_ = nullptr;
  const QoxExtractionNodeStack* stack_ = nullptr;
  QoxExtractionNodeFilter source_;
  QoxExtractionNodeFilter search_;
  uint32_t category_;
  uint32_t rank_;
};

// A recognizer for paths from a Src to a Search: classes of nodes, or kinds that give their
// filters (QoxExtractionFilterOf).
template <typename Src, typename Search>
class QoxExtractRecognizer : public QoxExtractRecognizerBase {
 protected:
  QoxExtractRecognizer(uint32_t category, uint32_t rank)
      : QoxExtractRecognizerBase(QoxExtractionFilterOf<Src>(), QoxExtractionFilterOf<Search>(),
                                 category, rank) {}
};

// The recognizers that the extractor consults: by category, the lower first, and within one by
// rank, the higher first. It does not own them.
class QoxTemplateExtractRecognizerPriorityMgr {
 public:
  using Recognizers = std::vector<QoxExtractRecognizerBase*>;

  // Each once; adding one that is there changes nothing.
  static void AddRecognizers(const Recognizers& recognizers);
  static void RemoveRecognizers(const Recognizers& recognizers);
  // In the order of consultation.
  static const Recognizers& GetRecognizers();
  // Those to ask for a path from `source` to `search`, in that order.
  static Recognizers RecognizersFor(const ZmoRef<QoxNode>& source, const ZmoRef<QoxNode>& search);
};
