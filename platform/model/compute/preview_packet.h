// The values of a feature while the user is still choosing them. A compute that finds a packet of
// its own class reads that in place of its states.
#pragma once

#include <utility>
#include <vector>

#include "platform/model/bodies/body.h"
#include "platform/model/compute/compute_context.h"

class QoxFeaturePreviewPacketBase {
 public:
  virtual ~QoxFeaturePreviewPacketBase() = default;
};

class QoxFeaturePreviewPacket : public QoxFeaturePreviewPacketBase {
 public:
  // Whether the profile ends on the part, so that a preview needs the part's bodies.
  virtual bool UseProfileTerminatingOnPart() const { return false; }

  // The bodies that the feature works on; and the first of them, or null.
  const std::vector<ZmoRef<QoxBody>>& GetBlankBodies() const { return blanks_; }
  void SetBlankBodies(std::vector<ZmoRef<QoxBody>> bodies) { blanks_ = std::move(bodies); }
  ZmoRef<QoxBody> GetBlankBody() const { return blanks_.empty() ? nullptr : blanks_.front(); }
  // Where a feature that makes a surface leaves its preview.
  const ZmoRef<QoxBody>& GetOutputSurfaceBody() const { return output_surface_; }
  void SetOutputSurfaceBody(ZmoRef<QoxBody> body) { output_surface_ = std::move(body); }

 private:
  std::vector<ZmoRef<QoxBody>> blanks_;
  ZmoRef<QoxBody> output_surface_;
};

class QoxFeaturePreviewComputeCcAttribute : public QoxComputeContextAttribute {
 public:
  explicit QoxFeaturePreviewComputeCcAttribute(QoxFeaturePreviewPacketBase* packet)
      : packet_(packet) {}

  // Null unless the context has a packet, and that is a `Packet`.
  template <typename Packet = QoxFeaturePreviewPacketBase>
  static Packet* GetPreviewPacket(const QoxComputeContext& context) {
    const auto* attribute = context.GetAttribute<QoxFeaturePreviewComputeCcAttribute>();
    return attribute ? dynamic_cast<Packet*>(attribute->packet_) : nullptr;
  }

 private:
  QoxFeaturePreviewPacketBase* packet_;
};
