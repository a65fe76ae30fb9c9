/*
 * Registers the root class of stored objects, and hands their placing, unlinking and destruction
 * to ZmoRuntime.
 */
#include "platform/storage/object.h"

#include "platform/storage/internal/runtime.h"
#include "platform/storage/segment.h"

std::wstring ZmoVMeta::Dump_Name() const { return GetMeta()->GetName(); }

const ZmoMetaType* ZmoIDed::StaticMeta() {
  static const ZmoMetaType meta(
      "ZmoIDed", {.id = WyxGUID("{0E6C51A7-93D2-4B58-A1F4-7C38D9B2E540}")}, nullptr,
      {.type = &typeid(ZmoIDed), .size = sizeof(ZmoIDed), .construct = [] {
         return new ZmoIDed();
       }});
  return &meta;
}

// Without this call the meta type would be built only when something first asked for it.
[[maybe_unused]] static const ZmoMetaType* const kRegisteredAtLoad = ZmoIDed::StaticMeta();

ZmoIDed::ZmoIDed() { ZmoRuntime::Place(*this); }

ZmoIDed::ZmoIDed(const ZmoIDed& other) : ZmoVMeta(other) { ZmoRuntime::Place(*this); }

// Only the base part is assigned: the identity, segment, unsafe count and flags stay those of this
// object.
ZmoIDed& ZmoIDed::operator=(const ZmoIDed& other) {
  ZmoVMeta::operator=(other);
  return *this;
}

ZmoIDed::~ZmoIDed() {
  // Still in its segment only when a constructor threw.
  if (segment_) ZmoRuntime::Unlink(*this);
}

void ZmoIDed::Touch() const { self_.GetTarget(); }

namespace Zmo {

// Taken by value, so the reference stays valid even if the caller's own lies inside the object
// being destroyed.
void Destroy(ZmoRefBase object) { ZmoRuntime::Destroy(object); }
void DeleteASAP(const ZmoRefBase& object) { ZmoRuntime::DeleteASAP(object); }
void IncrementUnsafeCount(const ZmoRefBase& object) { ZmoRuntime::ChangeUnsafeCount(object, 1); }
void DecrementUnsafeCount(const ZmoRefBase& object) { ZmoRuntime::ChangeUnsafeCount(object, -1); }

ZmoSegment* SegmentOf(const ZmoRefBase& object) { return object.GetTargetSegment(); }

ZmoDatabase* DatabaseOf(const ZmoRefBase& object) {
  return object ? object.GetTargetSegment()->Database() : nullptr;
}

const ZmoMetaType* MetaTypeOf(const ZmoRefBase& object) {
  // Peeks, so that asking for the class does not make the open transaction note the object's
  // state.
  return object ? object.PeekTarget()->GetMeta() : nullptr;
}

}  // namespace Zmo
