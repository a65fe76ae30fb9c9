// What a derive found wrong with the source of one derived object.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/model/interfaces/interface_id.h"
#include "platform/storage/ref.h"

class QoxNode;
class WyxMessage;
class ZmoFields;

struct QoxDerivedObjDiagnosis {
  // Files before revision 1 hold no interface id.
  static constexpr uint16_t kRevision = 1;

  enum DiagType : uint16_t {
    kNotExported = 0x1,   // the source no longer shares the object
    kBodyRemoved = 0x2,   // the source has no such body any more
    kBodyUnusable = 0x4,  // it has, but the body cannot be derived as it is
  };

  bool Has(DiagType type) const { return (types & type) != 0; }
  void Fields(ZmoFields& f);

  uint16_t types = 0;
  ZmoRef<QoxNode> node;  // in the target
  QoxInterfaceId id;     // of the source Kuplet that the node was derived from; nil for others
};

class QoxDerivedObjDiagnosisVec : public std::vector<QoxDerivedObjDiagnosis> {
 public:
  // Each adds a line about the derived object to the message.
  static void LogUnexportErrorMessageFor(const ZmoRef<QoxNode>& patient, WyxMessage& message);
  static void LogBodyMissingErrorMessageFor(const ZmoRef<QoxNode>& patient, WyxMessage& message);
};
