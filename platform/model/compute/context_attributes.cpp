/*
 * Keeps the books of two compute attributes: the tool bodies that features hand over, and the
 * names handed to a feature. For names, taken_ remembers those found on existing entities and
 * free_ holds the handed names that are left, so matching has to come before new entities are
 * named.
 */
#include "platform/model/compute/context_attributes.h"

#include "platform/kernel/body.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/body.h"
#include "platform/model/features/feature.h"
#include "platform/naming/name_util.h"

QoxComputeContextBodyAccumulatorAttribute::~QoxComputeContextBodyAccumulatorAttribute() {
  // TakeData leaves data_ empty, so this deletes just the bodies that nobody took.
  for (const auto& data : data_) obx::delete_entity(data.body);
}

void QoxComputeContextBodyAccumulatorAttribute::PushData(
    QoxComputeContextBodyAccumulatorData data) {
  obx::set_partition(data.body, ObxPartition(segment_));
  data_.push_back(std::move(data));
}

void QoxComputeStateGeneratedNameAttribute::SetGeneratedNames(const FqxGeneratedNames& names) {
  names_ = names;
  // free_ is refilled in place, since callers hold the pointer from GetGeneratedNames. Names
  // matched earlier stay out: handed a, b and c with b taken, free_ becomes a and c.
  free_.clear();
  for (const FqxName& name : names_)
    if (!taken_.contains(name)) free_.Add(name);
}

void QoxComputeStateGeneratedNameAttribute::MatchGeneratedName(const ZmoRef<QoxFeature>& feature,
                                                               const ZmoRef<QoxBody>& body,
                                                               const InputIds& input_ids) {
  if (body) MatchGeneratedName(feature, body->GetModelerBody(), input_ids, true);
}

void QoxComputeStateGeneratedNameAttribute::MatchGeneratedName(const ZmoRef<QoxFeature>& feature,
                                                               const ObxBODY& body,
                                                               const InputIds& input_ids,
                                                               bool edges_too) {
  if (!feature || !body) return;
  std::vector<ObxENTITY> entities;
  for (const ObxFACE& face : obx::get_all_faces(body)) entities.push_back(face);
  if (edges_too) {
    for (const ObxEDGE& edge : obx::get_all_edges(body)) entities.push_back(edge);
    for (const ObxVERTEX& vertex : obx::get_all_vertices(body)) entities.push_back(vertex);
  }
  for (const ObxENTITY& entity : entities) {
    const FqxName name = FqxNameUtil::GetName(entity);
    if (!name) continue;
    const bool is_handed = names_.Contains(name);
    // An entity that has neither a handed name nor one from an input feature gets no mark.
    if (!is_handed && !input_ids.Contains(name->identifier.GetNodeId())) continue;
    FqxNameUtil::AddMatchedAttrib(entity, feature->GetIdentifier());
    // Several entities may carry one name. They are all marked, but the name leaves free_ at the
    // first. A name that comes from an input feature alone does not touch the two sets.
    if (is_handed && taken_.insert(name).second) free_.Remove(name);
  }
}

void QoxComputeStateGeneratedNameAttribute::StripMatchedAttribute(const ZmoRef<QoxFeature>& feature,
                                                                  const ZmoRef<QoxBody>& body) {
  if (body) StripMatchedAttribute(feature, body->GetModelerBody());
}

void QoxComputeStateGeneratedNameAttribute::StripMatchedAttribute(const ZmoRef<QoxFeature>& feature,
                                                                  const ObxBODY& body) {
  if (feature && body) FqxNameUtil::StripMatchedAttrib(body, feature->GetIdentifier());
}
