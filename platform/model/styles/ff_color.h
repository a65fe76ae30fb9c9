// The colour of a feature, by the name of a style. The record follows its feature in the graph, and
// is deleted with it. A change of the record has the feature compute, and paint its faces, again.
#pragma once

#include <string>

#include "platform/kernel/entity.h"
#include "platform/model/core/node.h"

class QoxFeature;

class QoxFFColor : public QoxNode {
  ZMO_CLASS(QoxFFColor, QoxNode);

 public:
  // What the record colours. The numbers are stored.
  enum Kind : uint16_t { kFeature = 1, kFaces = 2, kFeatureAndFaces = 3 };

  QoxFFColor(const ZmoRef<QoxFeature>& feature, Kind kind, std::wstring name);

  // The feature's first record; null when it has none.
  static ZmoRef<QoxFFColor> Of(const ZmoRef<QoxFeature>& feature);

  // Gives all faces of a body that the feature brings into the part the feature's colour, if any.
  static void Paint(const ZmoRef<QoxFeature>& feature, const ObxBODY& body);

  const ZmoRef<QoxFeature>& GetFeature() const { return feature_; }
  Kind GetKind() const { return kind_; }
  void SetKind(Kind kind) { kind_ = kind; }
  bool ColorsFeature() const { return kind_ == kFeature || kind_ == kFeatureAndFaces; }
  const std::wstring& GetColorName() const { return name_; }
  void SetColorName(const std::wstring& name);

  void GetDependencies(QoxDependencies& dependencies) const override;
  void PreDeleteNotify(QoxNodeSet& doomed) override;

 private:
  QoxFFColor() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxFeature> feature_;
  Kind kind_ = kFeature;
  std::wstring name_;
};
