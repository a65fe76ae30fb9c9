/*
 * Holds the steps that treat an object level by level, from its base down. A level's fields are
 * bracketed in a record, so that reading can tell whether the layout used up exactly what was
 * stored, and hooks are run with one rule for failures. The other functions word the refusals.
 */
#include "platform/storage/internal/class_levels.h"

#include <typeinfo>

#include "platform/base/text.h"
#include "platform/storage/fields.h"

namespace Zmo {

void StreamLevel(ZmoStream& stream, ZmoIDed& object, const ZmoMetaType& level) {
  const size_t record = stream.BeginRecord();
  // A level without a field list still gets its record, an empty one, so records and levels stay
  // in step.
  if (const auto fields = level.Operations().fields; fields && !stream.Failed()) {
    ZmoFields list(stream, level.GetRevID());
    fields(object, list);
  }
  if (stream.IsReading() && !stream.Failed() && stream.BytesLeft() > 0)
    stream.Fail(L"Its record holds " + std::to_wstring(stream.BytesLeft()) +
                L" bytes more than its layout.");
  stream.EndRecord(record);
  // Comes after the check for leftover bytes, so that this error is given the class and revision
  // too.
  if (stream.IsReading()) stream.Blame(level.GetName(), level.GetRevID());
}

WyxResult RevisionNotRead(const ZmoMetaType& level, uint16_t revision) {
  const uint16_t current = level.CurrentInst()->GetRevID();
  const std::wstring reason = L"this release reads " + level.RevisionsRead() + L".";
  const std::wstring stored = L"The class " + level.GetName() + L" was stored at revision " +
                              std::to_wstring(revision) +
                              (revision > current ? L", by a newer release" : L"");
  return StoredDataError(kRevisionNotRead, stored + L"; " + reason,
                         {.class_name = level.GetName(), .revision = revision, .reason = reason});
}

WyxResult RunLevels(const ZmoRefBase& object, const std::vector<const ZmoMetaType*>& levels,
                    const std::function<WyxResult(size_t)>& hook) {
  WyxResult result;
  for (size_t position = 0; position < levels.size() && object; ++position)
    if (result.IsOk() || levels[position]->IgnoresBaseFailure()) result = hook(position);
  return result;
}

std::wstring WhyNotReproducible(const ZmoIDed& object) {
  const ZmoMetaType& type = *object.GetMeta();
  // An unregistered subclass reports the meta type of its base, and would come back as that base.
  if (typeid(object) != *type.Operations().type)
    return L"The class " + Wyx::FromUtf8(typeid(object).name()) + L", derived from " +
           type.GetName() + L", is not registered.";
  if (!type.CanConstruct()) return L"The class " + type.GetName() + L" is only a base.";
  return {};
}

}  // namespace Zmo
