#include "platform/model/representations/substitute.h"

#include "platform/model/documents/part.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSubstituteAttribute, "{0C6B52E9-7D14-4A3F-B8C5-93E1F40A6D27}");

QoxSubstituteAttribute::QoxSubstituteAttribute(const ZmoRef<QoxPart>& part) : QoxAttribute(part) {}

bool QoxSubstituteAttribute::IsSubstitute(const ZmoRef<QoxPart>& part) {
  return part && part.Peek()->FindAttribute<QoxSubstituteAttribute>();
}

void QoxSubstituteAttribute::SetSubstitute(const ZmoRef<QoxPart>& part, bool is) {
  if (!part || is == IsSubstitute(part)) return;
  if (is)
    Zmo::New<QoxSubstituteAttribute>(part, part);
  else
    part->DeleteAttribute(part->FindAttribute<QoxSubstituteAttribute>());
}
