// The state through which a body feature finds the copier of its derived part.
#pragma once

#include "platform/model/states/state.h"

class QoxDerivedPart;
class QoxDerivedPartCopier;

class QoxDPCState : public QoxState {
  ZMO_CLASS(QoxDPCState, QoxState);

 public:
  QoxDPCState() = default;
  explicit QoxDPCState(const ZmoRef<QoxDerivedPart>& part);

  const ZmoRef<QoxDerivedPartCopier>& Get() const { return copier_; }
  // When another copier takes over the derive.
  void Set(const ZmoRef<QoxDerivedPartCopier>& copier) { copier_ = copier; }

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxDerivedPartCopier> copier_;
};
