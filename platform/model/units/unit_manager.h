// The units that a document uses.
#pragma once

#include "platform/model/units/unit.h"
#include "platform/storage/ref.h"

class QoxComponent;

// A view of one document's units. A document that never chose any uses QoxUnitSystem's defaults.
class QoxUnitManager {
 public:
  // For the document of a node, a fragment or a component.
  static QoxUnitManager LookupUnitManager(const ZmoRefBase& object);
  static QoxUnitSystem UnitsOf(const ZmoRefBase& object) {
    return LookupUnitManager(object).CurrentUnitSystem();
  }

  QoxUnitManager() = default;
  // False for an object that lies in no document.
  explicit operator bool() const { return !component_.IsNull(); }

  QoxUnitSystem CurrentUnitSystem() const;
  // Changes how values are shown and typed in from now on; no value changes.
  void SetCurrentUnitSystem(const QoxUnitSystem& system) const;

 private:
  ZmoRef<QoxComponent> component_;
};
