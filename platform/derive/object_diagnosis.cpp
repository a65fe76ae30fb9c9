/*
 * Stores a diagnosis, and turns either of two findings into a detail line of the caller's message
 * that names the object concerned.
 */
#include "platform/derive/object_diagnosis.h"

#include "platform/base/message.h"
#include "platform/base/resources.h"
#include "platform/derive/messages.h"
#include "platform/model/parameters/scalar.h"
#include "platform/storage/fields.h"

namespace {

void AddDetail(uint32_t text, const ZmoRef<QoxNode>& patient, WyxMessage& message) {
  // A null patient adds no line.
  if (!patient) return;
  // A parameter is shown by its own name, any other node by its browser label.
  const auto parameter = ZmoCast<QoxScalar>(patient);
  message.AddDetail(Wyx::LoadWyxMessage(
      text, {parameter ? parameter.Peek()->GetName() : patient.Peek()->GetBrowserLabel()}));
}

}  // namespace

void QoxDerivedObjDiagnosis::Fields(ZmoFields& f) {
  f(types);
  f(node);
  f(id, Since{1});
}

void QoxDerivedObjDiagnosisVec::LogUnexportErrorMessageFor(const ZmoRef<QoxNode>& patient,
                                                           WyxMessage& message) {
  AddDetail(Hlx::kDetailNotExported, patient, message);
}

void QoxDerivedObjDiagnosisVec::LogBodyMissingErrorMessageFor(const ZmoRef<QoxNode>& patient,
                                                              WyxMessage& message) {
  AddDetail(Hlx::kDetailBodyMissing, patient, message);
}
