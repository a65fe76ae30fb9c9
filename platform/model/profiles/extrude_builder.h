// Sweeps the wires of a profile along a straight line.
#pragma once

#include "platform/geometry/vector3d.h"
#include "platform/kernel/partition.h"
#include "platform/model/profiles/tool_body_builder.h"
#include "platform/naming/tag_managers.h"

struct QoxExtrudeOptions {
  // Of zero length, the profile is only covered, and becomes a flat sheet.
  ZuGeVector3d sweep;
  // Positive makes the material wider away from the profile.
  double taper = 0;
  // As far again in the opposite direction.
  bool two_way = false;
  // Only the sides, as sheets, which cannot be tapered. The wires may be open.
  bool as_surface = false;
};

class QoxExtrudeToolBodyBuilder : public QoxToolBodyBuilder {
 public:
  QoxExtrudeToolBodyBuilder(const ObxPartition& partition, FqxFeatureIdentifier feature,
                            const QoxExtrudeOptions& options)
      : partition_(partition), feature_(std::move(feature)), options_(options) {}

  WyxResult BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) override;
  bool IsTapered() const override;
  bool HolesAreSubtracted() const override { return !options_.as_surface; }

 private:
  // Sweeps a copy of the wire that has been moved by `start`.
  WyxResult Sweep(const ZmoRef<QoxWire>& wire, const ZuGeVector3d& start, const ZuGeVector3d& sweep,
                  FqxTagMgrSweep::Side side, ObxBODY& body) const;
  WyxResult Cover(const ZmoRef<QoxWire>& wire, ObxBODY& body) const;
  WyxResult CopyWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) const;

  ObxPartition partition_;
  FqxFeatureIdentifier feature_;
  QoxExtrudeOptions options_;
};
