// Keeps the diagnoses of nodes in error. They are stored with the node, so a patient is still one
// after a reload. The hospital changes nobody's health: callers do.
#pragma once

#include "platform/model/diagnoses/diagnosis.h"

class QoxFragment;

namespace WyxHospital {

// Adds the diagnosis to the node's, unless an equal one is there.
void AdmitPatient(const ZmoRef<QoxNode>& node, const WyxDiagnosis& diagnosis);
void DischargePatient(const ZmoRef<QoxNode>& node);

bool IsPatient(const ZmoRef<QoxNode>& node);
WyxDiagnoses DiagnosesOf(const ZmoRef<QoxNode>& node);

template <typename Diagnosis>
bool HasDiagnosis(const ZmoRef<QoxNode>& node) {
  for (const WyxDiagnosis& diagnosis : DiagnosesOf(node))
    if (diagnosis.Is<Diagnosis>()) return true;
  return false;
}

}  // namespace WyxHospital
