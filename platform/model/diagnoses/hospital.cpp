/*
 * Keeps a node's diagnoses in an attribute on the node itself. The first admission creates the
 * record, later ones add to it, and discharge deletes it with all it holds. The queries find it by
 * its type.
 */
#include "platform/model/diagnoses/hospital.h"

#include <algorithm>

#include "platform/model/core/attribute.h"
#include "platform/model/core/node.h"
#include "platform/storage/define_class.h"

// On a patient: its diagnoses.
class WyxPatientRecord : public QoxAttribute {
  ZMO_CLASS(WyxPatientRecord, QoxAttribute);

 public:
  explicit WyxPatientRecord(const ZmoRef<QoxNode>& patient) : QoxAttribute(patient) {}

  static ZmoRef<WyxPatientRecord> Of(const ZmoRef<QoxNode>& node) {
    return node ? node.Peek()->FindAttribute<WyxPatientRecord>() : nullptr;
  }

  const WyxDiagnoses& Diagnoses() const { return diagnoses_; }
  void Add(const WyxDiagnosis& diagnosis) {
    if (std::ranges::count(diagnoses_, diagnosis) == 0) diagnoses_.push_back(diagnosis);
  }

 private:
  WyxPatientRecord() = default;
  // The diagnoses do not pass to a clone, so a record can exist with none in it.
  void Fields(ZmoFields& f) { f(diagnoses_, NotCloned{}); }

  WyxDiagnoses diagnoses_;
};

ZMO_DEFINE(WyxPatientRecord, "{68E82BEE-0DB7-4989-8BBC-4022345A4AD7}");

namespace WyxHospital {

void AdmitPatient(const ZmoRef<QoxNode>& node, const WyxDiagnosis& diagnosis) {
  if (!node) return;
  // A new record needs no further linking, since its constructor puts it in the node's attribute
  // list, where Of finds it next time.
  const auto record = WyxPatientRecord::Of(node);
  (record ? record : Zmo::New<WyxPatientRecord>(node, node))->Add(diagnosis);
}

void DischargePatient(const ZmoRef<QoxNode>& node) {
  if (const auto record = WyxPatientRecord::Of(node)) node->DeleteAttribute(record);
}

bool IsPatient(const ZmoRef<QoxNode>& node) {
  const auto record = WyxPatientRecord::Of(node);
  // A record alone does not make a patient; an empty one counts as none.
  return record && !record.Peek()->Diagnoses().empty();
}

WyxDiagnoses DiagnosesOf(const ZmoRef<QoxNode>& node) {
  const auto record = WyxPatientRecord::Of(node);
  // Returns a copy, which stays valid after the patient is discharged.
  return record ? record.Peek()->Diagnoses() : WyxDiagnoses();
}

}  // namespace WyxHospital
