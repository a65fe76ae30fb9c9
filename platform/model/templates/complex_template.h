// A template made of features: a group taken from one part, placed in another. Each placement is
// an instance whose states are the template's arguments, in order; the placed features stand in
// the template's own fragment. The template is embedded in the part that uses it, or linked from a
// library.
#pragma once

#include "platform/model/templates/template.h"

class QoxComplexTemplate : public QoxTemplate {
  ZMO_CLASS(QoxComplexTemplate, QoxTemplate);

 public:
  enum class Placement { kLinked, kEmbedded };

  // `info` names the type under which its instances are known, and its arguments.
  QoxComplexTemplate(QoxTemplateInfo info, const ZmoRef<QoxFragment>& fragment, Placement placement)
      : QoxTemplate(std::move(info)), fragment_(fragment), placement_(placement) {}

  // The fragment that holds its features; null for a template whose content is not at hand.
  const ZmoRef<QoxFragment>& GetFragment() const { return fragment_; }
  bool IsEmbedded() const override { return placement_ == Placement::kEmbedded; }

 private:
  ZmoRef<QoxFragment> fragment_;
  Placement placement_;
};
