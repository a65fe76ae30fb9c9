// The key builder at the top of a derived part. It carries the source's sheet-metal styles into the
// target, and links them to the source for as long as that option is on.
#pragma once

#include <map>

#include "module/derive/tree/root/root_key_builder.h"

class QoxDPRootKeyBuilder : public QoxDerCompRootKeyBuilder {
  ZMO_CLASS(QoxDPRootKeyBuilder, QoxDerCompRootKeyBuilder);

 public:
  explicit QoxDPRootKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerCompRootKeyBuilder(ent) {}

  // Notes the option as it stands when an edit begins; the next compute acts on a change.
  void InitSheetMetalStylesLinkedState();

  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  WyxResult OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;

 private:
  enum class LinkedState : uint32_t { kUnset = 0, kLinked = 1, kNotLinked = 2 };

  QoxDPRootKeyBuilder() = default;

  bool SyncsSheetMetalStyles() const;
  void CopySheetMetalStyles(QoxComputeContext* context);
  void UpdateStyleLinks();

  // Neither is stored.
  LinkedState linked_state_ = LinkedState::kUnset;
  std::map<ZmoRef<QoxNode>, ZmoRef<QoxNode>> copied_styles_;  // the source's, and the copies
};
