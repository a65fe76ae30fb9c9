// The diagnosis of a derived object whose source can no longer supply it.
#pragma once

#include "platform/model/diagnoses/diagnosis.h"

class QoxDiagDerivedSourceMissingFailure : public QoxDiagnosis {
 public:
  static constexpr WyxDiagnosisKind kKind = WyxDiagnosisKind::kDerivedSourceMissing;

  enum MissingType { kNotExported = 0, kBodyRemoved = 2, kBodyUnusable = 3 };

  static QoxDiagDerivedSourceMissingFailure Construct(const ZmoRef<QoxNode>& derived,
                                                      MissingType type);

 private:
  QoxDiagDerivedSourceMissingFailure(uint32_t code, const ZmoRef<QoxNode>& derived)
      : QoxDiagnosis(kKind, code, derived) {}
};
