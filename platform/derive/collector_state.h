// The state through which a feature finds the derive that it belongs to.
#pragma once

#include "platform/model/states/state.h"

class QoxDerivedCollector;

class QoxDerColState : public QoxState {
  ZMO_CLASS(QoxDerColState, QoxState);

 public:
  // The collector may be null.
  QoxDerColState(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxDerivedCollector>& collector)
      : QoxState(fragment), collector_(collector) {}

  const ZmoRef<QoxDerivedCollector>& Get() const { return collector_; }

 private:
  QoxDerColState() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxDerivedCollector> collector_;
};
