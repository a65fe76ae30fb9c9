/*
 * Finds the present faces or edges that a stored name stands for, and turns the outcome into the
 * reference's health. The name is made once, from the entity the reference is built on, or is
 * given ready-made. Match looks it up afresh at each call and keeps no result, so UpdateHealth
 * judges the bodies as they are at that moment.
 */
#include "platform/model/references/brep_id.h"

#include "platform/kernel/body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/part.h"
#include "platform/naming/matching.h"
#include "platform/naming/name_making.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBrepId, "{D75E4DA3-B8A8-493A-BFB3-5CC4DF39CF7E}");
ZMO_DEFINE(QoxFaceId, "{2F5185EB-7E47-4566-B083-D6DA7A48222A}");
ZMO_DEFINE(QoxEdgeId, "{39942112-90F7-45F0-809F-374C7A6524D9}");

namespace {

constexpr uint32_t kFaceIsLost = 0xE0040540;
constexpr uint32_t kEdgeIsLost = 0xE0040541;

}  // namespace

QoxBrepId::QoxBrepId(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxBody>& body, FqxName name)
    : QoxState(fragment), body_(body), name_(std::move(name)) {}

// The owner is found through the node id that the entity carries. If that node is not a QoxBody,
// body_ is null and Match finds nothing.
QoxBrepId::QoxBrepId(const ZmoRef<QoxFragment>& fragment, const ObxENTITY& entity)
    : QoxBrepId(fragment, ZmoCast<QoxBody>(fragment.Peek()->GetNode(obx::find_node_id(entity))),
                FqxNameMakingManager().MakeName(entity)) {}

ObxBODY QoxBrepId::GetModelerBody() const {
  return body_ ? body_.Peek()->GetModelerBody() : ObxBODY();
}

std::vector<ObxENTITY> QoxBrepId::Match() const {
  if (!body_) return {};
  // A body that still has its kernel body is searched alone; the part's solids are searched only
  // when it has none.
  if (GetModelerBody())
    return FqxMatchingManager(body_.Peek()->GetModelerBodies()).MatchName(name_);
  const auto part = ZmoCast<QoxPart>(body_.Peek()->GetFragment().Peek()->GetContainer());
  if (!part) return {};
  return FqxMatchingManager(part.Peek()->GetSolidModelerBodies()).MatchName(name_);
}

void QoxBrepId::UpdateHealth() {
  const ZmoRef<QoxBrepId> self(this);
  // The old diagnosis goes first, so that a reference that matches again keeps none and one that
  // stays lost is not admitted twice.
  WyxHospital::DischargePatient(self);
  if (!Match().empty()) return SetHealthy();
  SetComatose();
  const WyxResult lost(ZmoIs<QoxFaceId>(self) ? kFaceIsLost : kEdgeIsLost, "Model/References");
  WyxHospital::AdmitPatient(self, WyxDiagnosis(lost));
}

void QoxBrepId::GetDependencies(QoxDependencies& dependencies) const {
  if (body_) dependencies.Add(body_);
}

void QoxBrepId::Fields(ZmoFields& f) {
  f(body_);
  f(name_);
}
