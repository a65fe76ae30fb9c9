// The identity of a component interface (a Kuplet): a GUID that stays with the interface across
// saves, and that a derive keeps when the target has it free.
#pragma once

#include <vector>

#include "platform/base/guid.h"

class ZmoFields;

class QoxInterfaceId {
 public:
  QoxInterfaceId() = default;
  explicit QoxInterfaceId(const WyxGUID& guid) : guid_(guid) {}
  static QoxInterfaceId NilGUID() { return {}; }

  const WyxGUID& GetGUID() const { return guid_; }
  void SetGUID(const WyxGUID& guid) { guid_ = guid; }
  bool IsNil() const { return guid_ == WyxGUID::c_nil; }

  friend bool operator==(const QoxInterfaceId&, const QoxInterfaceId&) = default;
  void Fields(ZmoFields& f);

 private:
  WyxGUID guid_;
};

// The order of every map keyed by interface id: that of the GUIDs.
struct QoxInterfaceIdComp {
  bool operator()(const QoxInterfaceId& a, const QoxInterfaceId& b) const {
    return a.GetGUID() < b.GetGUID();
  }
};

using QoxInterfaceIds = std::vector<QoxInterfaceId>;
