/*
 * Keeps copies of a part's solids in the assembly and leads from a copy back to its solid. Create
 * makes the node and runs Update, which fills the result bodies in the order of the part's solids.
 * That shared order is the only link between the two: GetParticipantForResultBody finds the index
 * of a result, and GetSourceBody takes it to pick the solid.
 */
#include "platform/model/assembly/participant.h"

#include "platform/kernel/body.h"
#include "platform/kernel/partition.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxAssemblyParticipant, "{0E4B7F2A-6C1D-4F83-9A5E-3B2D8C71F604}");

namespace {

QoxBodies SolidsOf(const ZmoRef<QoxComponentInstance>& instance) {
  const auto part = instance ? ZmoCast<QoxPart>(instance.Peek()->GetComponent()) : nullptr;
  return part ? part.Peek()->GetSolidBodies() : QoxBodies();
}

}  // namespace

QoxAssemblyParticipant::QoxAssemblyParticipant(const ZmoRef<QoxComponentInstance>& instance)
    : QoxNode(instance.Peek()->GetFragment()), instance_(instance) {}

ZmoRef<QoxAssemblyParticipant> QoxAssemblyParticipant::Create(
    const ZmoRef<QoxComponentInstance>& instance) {
  if (!instance || !ZmoIs<QoxPart>(instance.Peek()->GetComponent())) return {};
  const auto participant = Zmo::New<QoxAssemblyParticipant>(instance, instance);
  if (!participant->Update().Succeeded()) {
    // The node exists before its first Update, so a failure has to remove it again.
    Zmo::Destroy(participant);
    return {};
  }
  return participant;
}

WyxResult QoxAssemblyParticipant::Update() {
  const QoxBodies solids = SolidsOf(instance_);
  const ZuGeMatrix3d position = instance_.Peek()->GetPosition();
  // Whatever can fail is done on these copies first, so an early return leaves the results as they
  // were.
  std::vector<ScopedBody> copies(solids.size());
  for (size_t i = 0; i < solids.size(); ++i) {
    ObxBODY copy;
    WyxResult made =
        obx::copy_body(solids[i]->GetModelerBody(), copy, obx::PartitionOfZmoSegmented(this));
    copies[i] = ScopedBody(copy);
    if (made.Succeeded()) made = obx::transform_body(position, copy);
    if (!made.Succeeded()) return made;
  }

  // Results are added but not removed, so the bodies already there keep their identity and index.
  // With three results and two solids left, the third result is given a null kernel body.
  while (results_.size() < solids.size())
    results_.push_back(Zmo::New<QoxBody>(this, GetFragment()));
  for (size_t i = 0; i < results_.size(); ++i)
    results_[i]->SetModelerBody(i < copies.size() ? copies[i].Release() : ObxBODY());
  MarkEdited();
  return {};
}

ZmoRef<QoxBody> QoxAssemblyParticipant::GetSourceBody(size_t index) const {
  const QoxBodies solids = SolidsOf(instance_);
  return index < solids.size() ? solids[index] : nullptr;
}

void QoxAssemblyParticipant::Fields(ZmoFields& f) {
  f(instance_);
  f(results_, Owned{});
}

ZmoRef<QoxAssemblyParticipant> AssemblyFeatureUtils::GetParticipantForResultBody(
    const ZmoRef<QoxBody>& body, size_t& index) {
  if (!body || !body.Peek()->GetFragment()) return {};
  for (const auto& participant :
       body.Peek()->GetFragment().Peek()->GetNodesOf<QoxAssemblyParticipant>()) {
    const QoxBodies& results = participant.Peek()->GetResultBodies();
    for (size_t i = 0; i < results.size(); ++i) {
      if (results[i] != body) continue;
      // `index` is written only on success; the caller's value stays when null is returned.
      index = i;
      return participant;
    }
  }
  return {};
}
