// Who answers for the derived part while it computes: its copier. The key builders of its bodies
// ask through this, and need not know the copier.
#pragma once

#include "platform/derive/copier.h"
#include "platform/storage/ref.h"

class QoxDerivedPart;

class TvxDerivedPartHolder {
 public:
  virtual ZmoRef<QoxDerivedPart> GetDerivedPart() const = 0;

  // Whether the copier is a derived part's; this does not reach the copier.
  static bool Holds(const ZmoRef<QoxDerivedCopier>& copier) {
    return dynamic_cast<const TvxDerivedPartHolder*>(copier.Peek()) != nullptr;
  }
  // The derived part of a copier that holds one, and null for any other.
  static ZmoRef<QoxDerivedPart> Of(const ZmoRef<QoxDerivedCopier>& copier) {
    const auto* holder = dynamic_cast<const TvxDerivedPartHolder*>(copier.Peek());
    return holder ? holder->GetDerivedPart() : ZmoRef<QoxDerivedPart>();
  }

 protected:
  ~TvxDerivedPartHolder() = default;
};
