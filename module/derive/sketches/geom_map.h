// From the 2-D geometry of a source sketch to its clones.
#pragma once

#include <map>

#include "platform/model/sketches/geometry2.h"

// From the id of a source node to what was derived from it.
using QoxNodeIdMap = std::map<uint32_t, ZmoRef<QoxNode>>;

class GeomMapWrapper {
 public:
  using Geometry = ZmoRef<QoxGeometry2>;

  virtual ~GeomMapWrapper() = default;

  virtual Geometry FindClone(const Geometry& source) const = 0;
  // A clone that the source has already stays.
  virtual void AddClone(const Geometry& source, const Geometry& clone) = 0;
  virtual void RemoveClone(const Geometry& source) = 0;
  virtual void MarkDerived(const Geometry& source, const Geometry& clone) = 0;
  virtual bool IsMarkedDerived(const Geometry& geometry) const = 0;
};

// A view of a map that its owner keeps alive.
class NodeIdGeomMap : public GeomMapWrapper {
 public:
  explicit NodeIdGeomMap(QoxNodeIdMap& clones) : clones_(clones) {}

  Geometry FindClone(const Geometry& source) const override {
    const auto entry = source ? clones_.find(source.Peek()->GetNodeId()) : clones_.end();
    return entry == clones_.end() ? nullptr : ZmoCast<QoxGeometry2>(entry->second);
  }
  void AddClone(const Geometry& source, const Geometry& clone) override {
    if (source) clones_.try_emplace(source.Peek()->GetNodeId(), clone);
  }
  void RemoveClone(const Geometry& source) override {
    if (source) clones_.erase(source.Peek()->GetNodeId());
  }
  void MarkDerived(const Geometry&, const Geometry& clone) override {
    clone->SetFlag(QoxGeomFlag::kDerived);
  }
  bool IsMarkedDerived(const Geometry& geometry) const override {
    return geometry && geometry.Peek()->IsGeomFlagOn(QoxGeomFlag::kDerived);
  }

 private:
  QoxNodeIdMap& clones_;
};
