/*
 * Packs values end to end in one byte string and takes them out in the same order. Reading moves
 * position_ towards limit_, which BeginRecord narrows to the record and EndRecord restores. Failed
 * checks go to Fail, which keeps the first error; from then on ReadBytes gives zeros without
 * moving. References are written as indexes into refs_, which lies outside the bytes, so here only
 * the stream that wrote them can read them back.
 */
#include "platform/storage/stream.h"

#include <any>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/storage/internal/dormant_refs.h"
#include "platform/storage/object.h"

static_assert(std::endian::native == std::endian::little, "Numbers are stored as they lie");
static_assert(sizeof(WyxGUID) == 16 && std::is_trivially_copyable_v<WyxGUID>);

namespace {

constexpr size_t kLargestCount = std::numeric_limits<uint32_t>::max();

}  // namespace

ZmoStream::ZmoStream(std::string bytes) : bytes_(std::move(bytes)) { Rewind(); }

// Takes the limit from the bytes as they are now, so it must follow the last write. An earlier
// error is kept, and reads then give zeros.
void ZmoStream::Rewind() {
  reading_ = true;
  position_ = 0;
  limit_ = bytes_.size();
}

WyxResult Zmo::StoredDataError(uint32_t code, const std::wstring& text, ZmoStoredDataFault fault) {
  // The scope is opened before the post and aborted after it, which keeps the message from the
  // caller's scopes.
  WyxResultMessageParent unheard;
  WyxResult error = WyxResult::PostResultN(code, "Platform/Storage", {text});
  unheard.AbortMessages();
  error.Attach(std::move(fault));
  return error;
}

const ZmoStoredDataFault* Zmo::StoredDataFaultOf(const WyxResult& result) {
  if (!result.IsError()) return nullptr;
  for (const std::any& attached : result.Attachments())
    if (const auto* fault = std::any_cast<ZmoStoredDataFault>(&attached)) return fault;
  return nullptr;
}

WyxResult Zmo::StoredDataErrorIn(const WyxResult& error, const std::wstring& path) {
  const ZmoStoredDataFault* fault = StoredDataFaultOf(error);
  if (!fault || !fault->document.empty()) return error;
  const auto& arguments = error.Message()->Arguments();
  const std::wstring text = arguments.empty() ? error.Message()->Text() : arguments.front();
  ZmoStoredDataFault located = *fault;
  located.document = path;
  return StoredDataError(error.Code(), L"Cannot open " + path + L": " + text, std::move(located));
}

void ZmoStream::Fail(WyxResult error) {
  if (Failed()) return;
  if (!error.IsError()) return Fail(L"");
  error_ = std::move(error);
}

void ZmoStream::Fail(std::wstring reason) {
  if (reason.empty()) reason = L"The stored data is not valid.";
  Fail(Zmo::StoredDataError(Zmo::kStoredDataNotValid, reason, {.reason = reason}));
}

// Errors of another kind name their class already.
void ZmoStream::Blame(const std::wstring& class_name, uint16_t revision) {
  const ZmoStoredDataFault* fault = Zmo::StoredDataFaultOf(error_);
  // The exchange stands last, so blamed_ is set only when the error is reworded; later calls then
  // leave it alone.
  if (!Failed() || error_.Code() != Zmo::kStoredDataNotValid || !fault ||
      std::exchange(blamed_, true))
    return;
  // A copy, because fault points into error_, which is replaced below.
  ZmoStoredDataFault blamed = *fault;
  blamed.class_name = class_name;
  blamed.revision = revision;
  error_ = Zmo::StoredDataError(Zmo::kStoredDataNotValid,
                                L"The " + class_name + L" stored at revision " +
                                    std::to_wstring(revision) + L": " + error_.Message()->Text(),
                                std::move(blamed));
}

void ZmoStream::WriteBytes(const void* data, size_t size) {
  bytes_.append(static_cast<const char*>(data), size);
}

void ZmoStream::WriteCount(size_t count) {
  if (count > kLargestCount) Fail(L"A value is too large to be stored.");
  Write(static_cast<uint32_t>(count));
}

void ZmoStream::Write(ZmoTypeCode code) { Write(static_cast<uint32_t>(code)); }

void ZmoStream::Write(const std::string& bytes) {
  WriteCount(bytes.size());
  bytes_ += bytes;
}

void ZmoStream::Write(const std::wstring& text) { Write(Wyx::ToSystemBytes(text)); }

void ZmoStream::Write(const WyxGUID& guid) { WriteBytes(&guid, sizeof guid); }

void ZmoStream::WriteRef(const ZmoRefBase& ref) {
  WriteCount(refs_.size());
  refs_.push_back(ref);
}

void ZmoStream::ReadBytes(void* data, size_t size) {
  if (size == 0) return;
  if (size > BytesLeft()) Fail(L"The stored data ends too soon.");
  if (Failed()) {
    std::memset(data, 0, size);
    return;
  }
  std::memcpy(data, bytes_.data() + position_, size);
  position_ += size;
}

uint32_t ZmoStream::ReadCount() {
  uint32_t count = 0;
  Read(count);
  // With 10 bytes left a count of 11 fails here, before a caller sizes a buffer by it. Counted
  // elements must therefore fill at least one byte each.
  if (count > BytesLeft()) Fail(L"A stored count is larger than the data that follows it.");
  return Failed() ? 0 : count;
}

void ZmoStream::Expect(ZmoTypeCode code) {
  uint32_t stored = 0;
  Read(stored);
  if (stored != static_cast<uint32_t>(code)) Fail(L"A stored container has the wrong tag.");
}

void ZmoStream::Read(bool& value) {
  uint8_t byte = 0;
  Read(byte);
  if (byte > 1) Fail(L"A stored flag is neither true nor false.");
  value = byte == 1;
}

void ZmoStream::Read(std::string& bytes) {
  bytes.resize(ReadCount());
  ReadBytes(bytes.data(), bytes.size());
}

void ZmoStream::Read(std::wstring& text) {
  std::string bytes;
  Read(bytes);
  text = Wyx::FromSystemBytes(bytes);
}

void ZmoStream::Read(WyxGUID& guid) { ReadBytes(&guid, sizeof guid); }

ZmoRefBase ZmoStream::NextRef() {
  uint32_t index = 0;
  Read(index);
  if (index >= refs_.size()) Fail(L"A stored reference is out of range.");
  // After an earlier error the index reads as 0, which may well be in range, so the range check
  // alone is not enough.
  return Failed() ? ZmoRefBase() : refs_[index];
}

void ZmoStream::ReadRef(ZmoRefBase& ref, const ZmoMetaType* expected) {
  ref = NextRef();
  // Empty and dead references fit any class. A dormant one also reads null, but its type can still
  // be looked up.
  if (!expected || (ref.IsNull() && !ref.IsIndex())) return;
  const ZmoMetaType* actual = ref ? Zmo::MetaTypeOf(ref) : ZmoDormantRefs::TypeOf(ref);
  if (expected->IsMetaBaseOf(actual)) return;
  Fail(L"A reference leads to " + (actual ? actual->GetName() : L"an unknown class") +
       L" in place of " + expected->GetName() + L".");
  ref = nullptr;
}

// What this answers is, when writing, the place of the length; when reading, the outer limit.
size_t ZmoStream::BeginRecord() {
  if (!reading_) {
    WriteCount(0);
    return bytes_.size() - sizeof(uint32_t);
  }
  const uint32_t length = ReadCount();
  // A length of 6, read up to position 14, sets the limit to 20. ReadCount has made sure that this
  // lies within the outer limit.
  return std::exchange(limit_, position_ + length);
}

void ZmoStream::EndRecord(size_t begun) {
  if (reading_) {
    // Jumps to the record's end even if fields were left unread. Nested records must end before
    // the one around them.
    position_ = std::exchange(limit_, begun);
    return;
  }
  // A record begun at 10, in what are now 30 bytes, has a size of 16: its own prefix does not
  // count.
  const size_t size = bytes_.size() - begun - sizeof(uint32_t);
  if (size > kLargestCount) Fail(L"An object is too large to be stored.");
  const auto length = static_cast<uint32_t>(size);
  std::memcpy(bytes_.data() + begun, &length, sizeof length);
}
