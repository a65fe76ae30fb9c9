// How derived parts and derived assemblies alike report their state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/derive/object_diagnosis.h"
#include "platform/storage/loading.h"

class QoxDerivedCollector;
class QoxDerivedCopier;
class QoxFeature;

namespace QoxDerivedUtil {

// Makes sick patients of the objects, and posts one error, from `source`, that lists them. Answers
// whether there were any.
bool ReportMissingSources(QoxDerivedCopier& copier, const QoxDerivedObjDiagnosisVec& diagnoses,
                          const char* source);

// Makes `result` the only diagnosis of the derive, or leaves it none, and passes it on.
WyxResult KeepAsDiagnosis(QoxDerivedCollector& derive, const WyxResult& result);

// For a derive that is directly suppressed: it is comatose while all its body features are
// suppressed too, and comes back once one of them does.
void FollowSuppression(QoxDerivedCollector& derive,
                       const std::vector<ZmoRef<QoxFeature>>& features);

}  // namespace QoxDerivedUtil

// Announces, once their document is loaded, the derives that were stored out of date or with a link
// that is not live.
class QoxDeriveLoadingContextFac : public ZmoSegmentLoadingContextZmoRefFactory {
 public:
  using ZmoSegmentLoadingContextZmoRefFactory::ZmoSegmentLoadingContextZmoRefFactory;

  // For PostRestore. One that is out of date also asks for a compute.
  void Enrol(QoxDerivedCollector& derive) const;
  std::unique_ptr<ZmoSegmentLoadingContextZmoRef> Create(ZmoSegment& segment) override;
};
