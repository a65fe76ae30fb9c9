// Which features make and consume the bodies of a part, and what became of each body.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/entity_wrapper.h"
#include "platform/services/service.h"

class QoxBody;
class QoxFeature;
class QoxPart;

class SvxBodyManagerUtil : public SvxStaticService<SvxBodyManagerUtil> {
 public:
  static constexpr WyxGUID kId{"{7CDD70C2-972C-4336-8D50-D1EF16A78A3F}"};
  using Bodies = std::vector<ZmoRef<QoxBody>>;

  // Call it for a new feature, and when a feature's bodies change: the answers below, and the
  // dependency graph, then follow its present states at once.
  virtual void RecordFeature(const ZmoRef<QoxFeature>& feature) = 0;

  // Every body that a feature of the part has made, consumed ones included, by node id.
  virtual Bodies GetBodies(const ZmoRef<QoxPart>& part) const = 0;
  // The features that make or change the body, in the order in which they compute.
  virtual std::vector<ZmoRef<QoxFeature>> GetFeatures(const ZmoRef<QoxPart>& part,
                                                      uint32_t body_id) const = 0;
  virtual bool IsBodyKnown(const ZmoRef<QoxPart>& part, uint32_t body_id) const = 0;
  // A feature that is in effect has taken the body into others.
  virtual bool IsBodyConsumed(const ZmoRef<QoxPart>& part, uint32_t body_id) const = 0;
  // The part does not hold the body at present: it is deleted, consumed or without geometry, as
  // when the features that make it are suppressed.
  virtual bool IsBodyAbsent(const ZmoRef<QoxPart>& part, uint32_t body_id) const = 0;

  // The type that the body has now: a solid (also one left open) or a work surface.
  virtual Gyx::BodyType GetStaticBodyType(const ZmoRef<QoxPart>& part, uint32_t body_id) const = 0;
  // The first feature that made the body made a solid, whatever later features made of it: it has
  // a feature interface, and does not make surfaces. False when no feature that made it has one.
  virtual bool WasOriginallySolid(const ZmoRef<QoxPart>& part, uint32_t body_id) const = 0;

  // The bodies that this one went into, and those that went into it.
  virtual Bodies GetSuccessorBodies(const ZmoRef<QoxPart>& part, uint32_t body_id) const = 0;
  virtual Bodies GetPredecessorBodies(const ZmoRef<QoxPart>& part, uint32_t body_id) const = 0;
};
