// What the last stitch of a feature left unsewn. The host hangs one on a stitch before a compute
// whose open edges it wants to show; it is never stored.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/model/core/attribute.h"

class QoxFeature;

class QoxKnitBadEdgesAttrib : public QoxAttribute {
  ZMO_CLASS(QoxKnitBadEdgesAttrib, QoxAttribute);

 public:
  // In the transient segment; null for a null feature.
  static ZmoRef<QoxKnitBadEdgesAttrib> CreateQoxKnitBadEdgesAttrib(
      const ZmoRef<QoxFeature>& feature);

  explicit QoxKnitBadEdgesAttrib(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  const std::vector<ObxEDGE>& GetBadEdges() const { return bad_edges_; }
  // Each the width of the opening beside the bad edge of that index, as a length.
  const std::vector<double>& GetGaps() const { return gaps_; }
  void SetBadEdges(std::vector<ObxEDGE> edges) { bad_edges_ = std::move(edges); }
  void SetGaps(std::vector<double> gaps) { gaps_ = std::move(gaps); }

 private:
  QoxKnitBadEdgesAttrib() = default;

  std::vector<ObxEDGE> bad_edges_;
  std::vector<double> gaps_;
};
