// Marks a part as a substitute: a simple stand-in for the assembly that it is derived from.
#pragma once

#include "platform/model/core/attribute.h"

class QoxPart;

class QoxSubstituteAttribute : public QoxAttribute {
  ZMO_CLASS(QoxSubstituteAttribute, QoxAttribute);

 public:
  static bool IsSubstitute(const ZmoRef<QoxPart>& part);
  static void SetSubstitute(const ZmoRef<QoxPart>& part, bool is);
  // For SetSubstitute.
  explicit QoxSubstituteAttribute(const ZmoRef<QoxPart>& part);

 private:
  QoxSubstituteAttribute() = default;
};
