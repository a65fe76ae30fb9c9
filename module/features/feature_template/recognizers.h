// The module's recognizers for template extraction: which paths from a pattern or a feature the
// extractor takes along, and which of their nodes become inputs of the template. Five look at
// patterns and their geometry, two at the states of features. Their patterns are built once, with
// the recognizer.
#pragma once

#include <vector>

#include "platform/model/features/feature.h"
#include "platform/model/geometry/geometry3.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/templates/extract_recognizer.h"

// The feature types whose edge sets and pull directions are their own: the two tapers.
struct TvxTaperFeatureTypes {
  WyxGUID edge;
  WyxGUID shadow;

  bool Contains(const ZmoRef<QoxNode>& node) const;
};

// The kinds of node that these recognizers name and that are not classes of their own here.
struct TvxPatternNode {  // a pattern feature
  static QoxExtractionNodeFilter Filter();
};
struct TvxMirrorMappingIndexNode {
  static QoxExtractionNodeFilter Filter();
};
struct TvxPatternPathNode {
  static QoxExtractionNodeFilter Filter();
};

class QoxPtnPatternRecognizer final : public QoxExtractRecognizer<QoxFeature, TvxPatternNode> {
 public:
  QoxPtnPatternRecognizer();
  bool Matches(const ZmoRef<QoxNode>& node) override;
  ZmoRef<QoxNode> InputNode(const ZmoRef<QoxNode>& node) override;

 private:
  QoxExtractionMetaPattern pattern_;
};

class QoxPtnMirrorMappingIndexRecognizer final
    : public QoxExtractRecognizer<QoxFeature, TvxMirrorMappingIndexNode> {
 public:
  QoxPtnMirrorMappingIndexRecognizer();
  bool Matches(const ZmoRef<QoxNode>& node) override;
  ZmoRef<QoxNode> InputNode(const ZmoRef<QoxNode>& node) override;

 private:
  QoxExtractionMetaPattern pattern_;
};

class QoxPtnGeometry3Recognizer final : public QoxExtractRecognizer<TvxPatternNode, QoxGeometry3> {
 public:
  QoxPtnGeometry3Recognizer();
  bool Matches(const ZmoRef<QoxNode>& node) override;
  ZmoRef<QoxNode> InputNode(const ZmoRef<QoxNode>& node) override;

 private:
  QoxExtractionMetaPattern pattern_;
};

class QoxPtnTaperVectRecognizer final : public QoxExtractRecognizer<QoxFeature, QoxVector3> {
 public:
  explicit QoxPtnTaperVectRecognizer(const TvxTaperFeatureTypes& tapers);
  bool Matches(const ZmoRef<QoxNode>& node) override;
  ZmoRef<QoxNode> InputNode(const ZmoRef<QoxNode>& node) override;
  // Only for paths that start at a taper.
  bool MatchesSourceAndSearch(const ZmoRef<QoxNode>& source,
                              const ZmoRef<QoxNode>& search) const override;

 private:
  TvxTaperFeatureTypes tapers_;
  QoxExtractionMetaPattern pattern_;
};

class QoxPtnPatternPathRecognizer final
    : public QoxExtractRecognizer<QoxFeature, TvxPatternPathNode> {
 public:
  QoxPtnPatternPathRecognizer();
  bool Matches(const ZmoRef<QoxNode>& node) override;
  ZmoRef<QoxNode> InputNode(const ZmoRef<QoxNode>& node) override;

 private:
  QoxExtractionMetaPattern pattern_;
};

class QoxFtrStateRecognizer final : public QoxExtractRecognizer<QoxFeature, QoxState> {
 public:
  explicit QoxFtrStateRecognizer(const TvxTaperFeatureTypes& tapers);
  bool Matches(const ZmoRef<QoxNode>& node) override;
  ZmoRef<QoxNode> InputNode(const ZmoRef<QoxNode>& node) override;

 private:
  enum class Query { kA, kB };  // of the feature-extension service

  bool Fits(std::initializer_list<size_t> patterns) const;
  // The path starts at a feature for which the service's query answers true.
  bool StartAnswers(Query query) const;

  TvxTaperFeatureTypes tapers_;
  std::vector<QoxExtractionMetaPattern> patterns_;
};

class QoxFtrPatternRecognizer final : public QoxExtractRecognizer<TvxPatternNode, QoxState> {
 public:
  QoxFtrPatternRecognizer();
  bool Matches(const ZmoRef<QoxNode>& node) override;
  ZmoRef<QoxNode> InputNode(const ZmoRef<QoxNode>& node) override;

 private:
  QoxExtractionMetaPattern any_path_;
  QoxExtractionMetaPattern counted_;  // a pattern's count, from a real
};
