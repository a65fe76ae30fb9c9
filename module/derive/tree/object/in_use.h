// The terms in which a derived object is asked whether anything relies on it.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "module/derive/tree/object/obj_holders.h"
#include "platform/derive/entities/multi_entity.h"

// Who uses a derived object: a set of bits.
using InUseEnum = uint32_t;
inline constexpr InUseEnum kNotInUse = 0;
inline constexpr InUseEnum kUsedByModel = 1;
inline constexpr InUseEnum kUsedByDerived = 2;  // other derived objects, which are listed
inline constexpr InUseEnum kUserIsDeleted = 4;  // inside a walk only

// What one node that depends on a derived object amounts to.
enum class DependentRole : uint32_t {
  kUndecided = 0,    // a use, unless it is derived or leads only to what is none
  kNoUse = 1,        // bookkeeping, such as the collector
  kPassThrough = 2,  // only what depends on it counts
  kDeleted = 3,      // about to go
};

using InUseMemo = std::unordered_map<ZmoRef<QoxNode>, InUseEnum>;

// Lets a key builder judge the nodes of one walk ahead of its OnIsInUse.
class QoxDerObjDependencyHelper {
 public:
  virtual ~QoxDerObjDependencyHelper() = default;

  virtual DependentRole DecideInUse(const ZmoRef<QoxNode>& node,
                                    const ZmoRef<QoxDerivedObjKeyBuilder>& asker,
                                    QoxDerivedObjKeys& users) = 0;
};
