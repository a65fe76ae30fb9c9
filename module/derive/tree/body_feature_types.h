// The types of the features through which derived bodies enter a part, and their states.
#pragma once

#include <cstddef>

#include "platform/base/guid.h"

// Adds the copy of one source body to a solid of the part.
struct QoxDerivedBodyCopier {
  static constexpr WyxGUID g_guid{"{8E29CBEE-0865-452C-B54E-1020802C065D}"};

  // The first two states of every feature that carries a derived body.
  enum EBodyType : size_t { kCachedBody = 0, kTargetBody = 1 };
  static constexpr size_t kCopierState = 2;
};

// Makes a work surface of the copy of one solid source body.
struct QoxWorkBodyInitializer {
  static constexpr WyxGUID g_guid{"{B9D7962F-116F-4F94-8226-9198EBD95744}"};
};

// The tagging feature: it puts its own tag in front of the names in the derived solids.
struct QoxBodyInitializer {
  static constexpr WyxGUID g_guid{"{DFDB99E8-AF65-11D3-8501-00C04F6B9CE8}"};

  static constexpr size_t kBodies = 0;
};

// Carries one derived surface body.
struct QoxSurfaceBodyInitializer {
  static constexpr WyxGUID g_guid{"{F1556CCD-9A78-11D4-8540-00C04F6B9CE8}"};
};

// Carries one derived composite surface.
struct QoxCompositeBodyInitializer {
  static constexpr WyxGUID g_guid{"{FF890279-3DB4-4A2B-BC82-B97222111A4B}"};

  static constexpr size_t kCollectorState = 2;
};

// Joins, cuts or intersects the copy of an occurrence's body with the part's.
namespace QoxDerivedOccBoolean {

inline constexpr WyxGUID g_guid{"{2F785911-2DAF-11D4-8518-00C04F6B9CE8}"};

enum State { kBody };  // the QoxBody that it reads and rewrites

}  // namespace QoxDerivedOccBoolean
