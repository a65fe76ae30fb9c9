// What a recognizer of template extraction looks for: a pattern of node classes that the path of
// the extractor must fit, from the node where the path starts to the node that it has reached.
//
//   QoxExtractionMetaPattern pattern{QoxExtractionNodeFilter(QoxFeature::StaticMeta()),
//                                    QoxExtractionNodeFilter::Any(),
//                                    QoxExtractionNodeFilter(QoxReal::StaticMeta())};
//
// fits a path from a feature, through any nodes, to a real.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/model/core/node.h"

class ZmoMetaType;

// From the start of the path to the node that the extractor looks at.
using QoxExtractionNodeStack = std::vector<ZmoRef<QoxNode>>;

class QoxExtractionNodeFilter {
 public:
  // For a kind of node that is not a class of its own, such as the features of one type.
  using Test = bool (*)(const ZmoRef<QoxNode>& node);

  enum class Kind : uint32_t {
    kClass = 0,  // a node of the class or of one derived from it
    kOneOf = 2,  // a node of any of the listed classes
    kAny = 3,    // any run of nodes, also an empty one
  };

  // A class filter. A class that is not registered matches no node.
  QoxExtractionNodeFilter(const ZmoMetaType* type, uint32_t /*options*/ = 0)
      : kind_(Kind::kClass), types_{type} {}
  QoxExtractionNodeFilter(Test test) : kind_(Kind::kClass), tests_{test} {}
  explicit QoxExtractionNodeFilter(Kind kind) : kind_(kind) {}
  static QoxExtractionNodeFilter Any() { return QoxExtractionNodeFilter(Kind::kAny); }

  // For a one-of filter.
  void AddOneOf(const ZmoMetaType* type) { types_.push_back(type); }
  void AddOneOf(Test test) { tests_.push_back(test); }

  Kind GetKind() const { return kind_; }
  // Whether the node fits this place of a pattern. Any fits every node.
  bool Matches(const ZmoRef<QoxNode>& node) const;

 private:
  Kind kind_;
  std::vector<const ZmoMetaType*> types_;
  std::vector<Test> tests_;
};

// The filter for a class of nodes, or for a kind that gives its own: `static Filter()`.
template <typename Kind>
QoxExtractionNodeFilter QoxExtractionFilterOf() {
  if constexpr (requires { Kind::Filter(); })
    return Kind::Filter();
  else
    return QoxExtractionNodeFilter(Kind::StaticMeta());
}

class QoxExtractionMetaPattern {
 public:
  QoxExtractionMetaPattern(std::initializer_list<QoxExtractionNodeFilter> filters)
      : filters_(filters) {}
  explicit QoxExtractionMetaPattern(std::vector<QoxExtractionNodeFilter> filters)
      : filters_(std::move(filters)) {}

  const std::vector<QoxExtractionNodeFilter>& GetFilters() const { return filters_; }
  // The whole stack fits the filters in order, each any taking as many nodes as it needs.
  bool Fits(const QoxExtractionNodeStack& stack) const;

 private:
  std::vector<QoxExtractionNodeFilter> filters_;
};
