// The ways in which a feature can fail. Each is made from the feature:
//
//   QoxDiagFeatureModelingFailure diagnosis(feature);
//   diagnosis.AttachDiagnosisToResult(failure);
//   WyxHospital::AdmitPatient(feature, diagnosis);
#pragma once

#include "platform/model/diagnoses/diagnosis.h"

template <WyxDiagnosisKind kOwnKind, uint32_t kOwnCode>
class QoxFeatureDiagnosis : public QoxDiagnosis {
 public:
  static constexpr WyxDiagnosisKind kKind = kOwnKind;
  static constexpr uint32_t kCode = kOwnCode;

  explicit QoxFeatureDiagnosis(const ZmoRef<QoxNode>& feature)
      : QoxDiagnosis(kKind, kCode, feature) {}
};

// Its children are the diagnoses of the feature's inputs.
using QoxDiagFeatureInputFailureCollector =
    QoxFeatureDiagnosis<WyxDiagnosisKind::kFeatureInputFailure, 0xA0040501>;
using QoxDiagFeatureModelingFailure =
    QoxFeatureDiagnosis<WyxDiagnosisKind::kFeatureModelingFailure, 0xE0040502>;
using QoxDiagFeatureNoParticipatingBody =
    QoxFeatureDiagnosis<WyxDiagnosisKind::kFeatureNoParticipatingBody, 0xE00403E1>;
using QoxDiagBooleanHadNoEffect =
    QoxFeatureDiagnosis<WyxDiagnosisKind::kBooleanHadNoEffect, 0xA00401D9>;
using QoxDiagCouldNotMakeSolidFeature =
    QoxFeatureDiagnosis<WyxDiagnosisKind::kCouldNotMakeSolid, 0xE0040503>;
using QoxDiagBaseCrossPartSickReferences =
    QoxFeatureDiagnosis<WyxDiagnosisKind::kCrossPartSickReferences, 0xA0040504>;
using QoxDiagShellComputeFailures =
    QoxFeatureDiagnosis<WyxDiagnosisKind::kShellComputeFailures, 0xE0040505>;
// The kernel's result, once attached, tells the kinds of failure apart.
using QoxDiagReplaceFaceFailure =
    QoxFeatureDiagnosis<WyxDiagnosisKind::kReplaceFaceFailure, 0xE0040506>;

// Messages that the features of the platform and those of the module give alike, without a
// diagnosis of their own.
namespace QoxFeatureMessage {

inline constexpr uint32_t kNotOneBody = 0xE0040437;

}  // namespace QoxFeatureMessage
