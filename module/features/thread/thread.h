// The thread feature: marks cylindrical and conical faces as threaded, over their whole length or
// over a length from an edge. It leaves the geometry as it is.
#pragma once

#include "module/resources/message_ids.h"
#include "platform/model/core/attribute.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxThread {

inline constexpr WyxGUID g_guid{"{28AA1906-7AC7-11D4-A4C4-0060B0FBE1CA}"};

enum State {
  kFaces,       // QoxFaceSet
  kFullLength,  // QoxBool: the whole faces, from no edge
  kDisplayed,   // QoxBool: the thread is drawn in the model
  kLength,      // QoxReal
  kOffset,      // QoxReal: from the start edge
  kStartEdge,   // QoxEdgeSet: its first edge
  kReversed,    // QoxBool: which way from a start edge between two faces
  kBody,        // QoxMatchedBody
  kDimensions,  // QoxFeatureDimInfoState
};

// The thread's faces are not cylinders and cones of one axis, or its sizes do not fit them.
using QoxThreadTypeInvalid = QoxFeatureDiagnosis<WyxDiagnosisKind::kFeatureModelingFailure,
                                                 TvxMessage::kThreadFacesNotCoaxial>;
using QoxThreadSpecInvalid = QoxFeatureDiagnosis<WyxDiagnosisKind::kFeatureModelingFailure,
                                                 TvxMessage::kThreadOfAnotherSize>;
using QoxThreadLengthZero =
    QoxFeatureDiagnosis<WyxDiagnosisKind::kFeatureModelingFailure, TvxMessage::kThreadHasNoLength>;

}  // namespace QoxThread

// On a thread that an early release stored: only its first face is checked against the thread.
class QoxThreadMigrationAttribute : public QoxAttribute {
  ZMO_CLASS(QoxThreadMigrationAttribute, QoxAttribute);

 public:
  explicit QoxThreadMigrationAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

 private:
  QoxThreadMigrationAttribute() = default;
};

ZmoRef<QoxTemplate> ThreadTemplateBuilder(ZmoSegment* segment);
WyxResult ThreadComputer(QoxComputeContext* context, QoxStates& states);
bool ThreadStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceThread final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceThread();

  // Finds the first of its references, other than to faces, that none of the candidates made.
  bool MatchPredecessors(const Feature& feature, const QoxNodeSet& candidates, uint32_t version,
                         QoxFeatExtLib::PredecessorMatch& match) const override;
  // Whether a template may take the thread in: so it may when it may take every feature that the
  // thread depends on.
  bool IsSolidOutput(const Feature& feature) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
