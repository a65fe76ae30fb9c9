// One loop of a profile or a path, as the state from which a feature takes a kernel wire.
#pragma once

#include "platform/kernel/partition.h"
#include "platform/model/profiles/loop.h"
#include "platform/naming/feature_identifier.h"
#include "platform/naming/gen_tag.h"

class QoxPlanarSketch;

class QoxWire : public QoxState {
  ZMO_CLASS(QoxWire, QoxState);

 public:
  const QoxLoop& GetLoop() const { return loop_; }
  void SetLoop(QoxLoop loop) { loop_ = std::move(loop); }
  // Tells the wires of one profile apart, whatever happens to their curves. It names end faces.
  uint32_t GetLoopId() const { return loop_id_; }
  // How many of the profile's other loops lie around it.
  uint32_t GetDepth() const { return depth_; }
  void SetDepth(uint32_t depth) { depth_ = depth; }
  // False for a hole.
  bool AddsMaterial() const { return depth_ % 2 == 0; }

  // A new wire body, for the caller to consume or delete; null when the loop is broken. Each edge
  // is named for the feature by the tag of its curve.
  virtual ObxBODY CopyWireBody(const FqxFeatureIdentifier& feature,
                               const ObxPartition& partition) const;
  // A curve or point is known by its node id, so its faces keep their names through any edit.
  static FqxGenTag GenTagOf(const ZmoRef<QoxGeometry>& geometry);

  bool IsNull() const override { return loop_.GetTraversals().empty() || IsComatose(); }

 protected:
  QoxWire() = default;
  QoxWire(const ZmoRef<QoxFragment>& fragment, QoxLoop loop, uint32_t loop_id)
      : QoxState(fragment), loop_(std::move(loop)), loop_id_(loop_id) {}

 private:
  void Fields(ZmoFields& f);

  QoxLoop loop_;
  uint32_t loop_id_ = 0;
  uint32_t depth_ = 0;
};

class QoxWire2d : public QoxWire {
  ZMO_CLASS(QoxWire2d, QoxWire);

 public:
  QoxWire2d(const ZmoRef<QoxFragment>& fragment, QoxLoop loop, uint32_t loop_id)
      : QoxWire(fragment, std::move(loop), loop_id) {}

  // Null when all its curves are gone.
  ZmoRef<QoxPlanarSketch> GetPlanarSketch() const;

 private:
  QoxWire2d() = default;
};

// A wire in space: a loop of 3-D curves, or a kernel wire body of its own, as a punch tool has.
class QoxWire3d : public QoxWire {
  ZMO_CLASS(QoxWire3d, QoxWire);

 public:
  QoxWire3d(const ZmoRef<QoxFragment>& fragment, QoxLoop loop, uint32_t loop_id)
      : QoxWire(fragment, std::move(loop), loop_id) {}
  // Takes the body over; it may be empty.
  QoxWire3d(const ZmoRef<QoxFragment>& fragment, const ObxBODY& body);

  const ObxBODY& GetModelerBody() const { return body_; }
  // Takes the body over, and deletes the one it had.
  void SetModelerBody(const ObxBODY& body);

  bool IsNull() const override { return !body_ && QoxWire::IsNull(); }

 protected:
  void BeforeDestroy() override;

 private:
  QoxWire3d() = default;
  void Fields(ZmoFields& f);
  void FixPtrs(ZmoMetaContext& context);
  void ClaimBody() const;

  ObxBODY body_;
};
