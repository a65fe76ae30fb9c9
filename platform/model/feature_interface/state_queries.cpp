// The queries that the platform answers from a feature's states.
#include <algorithm>

#include "platform/model/bodies/matched_body.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/features/feature.h"
#include "platform/model/parameters/real.h"

namespace QoxFeatExtLib {

using MbKernel::EArgKind;

// Works on a local list because `bodies` may already hold entries of the caller's, which must not
// be filtered. With inputs A, B and outputs B, C, only A is appended; null inputs are dropped.
void QoxFeatureInterface::GetFeatureInputBodies(const Feature& feature, Bodies& bodies) const {
  if (!feature) return;
  Bodies inputs;
  GetInputBodies(feature, inputs);
  const Bodies made = feature.Peek()->GetOutputBodies();
  for (const auto& body : inputs)
    if (body && std::ranges::count(made, body) == 0) bodies.push_back(body);
}

// The answer comes from the local list, not from `bodies`, which may hold nodes from earlier
// calls.
bool QoxFeatureInterface::HasInputBodies(const Feature& feature, QoxNodeSet* bodies) const {
  Bodies inputs;
  GetFeatureInputBodies(feature, inputs);
  if (bodies) bodies->AddAll(inputs);
  return !inputs.empty();
}

// Gives the first match, and leaves `index` untouched on false. The template is needed because it,
// not the state, tells the kind of each position.
bool QoxFeatureInterface::HasOutputBodySet(const Feature& feature, uint32_t& index) const {
  if (!feature || !feature.Peek()->GetTemplate()) return false;
  const QoxStates& states = feature.Peek()->GetStates();
  for (uint32_t each = 0; each < states.size(); ++each) {
    if (feature.Peek()->GetTemplate()->KindOf(each) == EArgKind::kResult &&
        states.At<QoxBodyStateSet>(each)) {
      index = each;
      return true;
    }
  }
  return false;
}

void QoxFeatureInterface::GetFeatureInputParameters(const Feature& feature,
                                                    QoxNodeSet& parameters) const {
  if (!feature) return;
  // Only the input states themselves are tested; a number inside a state set is not picked up.
  for (const auto& state : feature.Peek()->GetStatesOfKind(EArgKind::kInput))
    if (ZmoIs<QoxReal>(state)) parameters.Add(state);
}

}  // namespace QoxFeatExtLib
