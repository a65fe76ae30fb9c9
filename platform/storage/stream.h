// Typed reading and writing of bytes. Classes normally go through ZmoFields instead.
//
// Values come back in the order written. The first error sticks: from then on reads give zeros
// and empty values, so a reader need only check once, at the end. This class keeps everything in
// memory; document files and the clone commander derive from it to give references a meaning.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/result.h"
#include "platform/storage/ref.h"

class ZmoMetaType;

enum class ZmoTypeCode : uint32_t {
  kPlainValue = 0x30000001,  // the element-type record of containers
  kVector = 0x30000002,
  kSet = 0x30000004,
  kMap = 0x30000006,
  kNone = 0x80000000,
};

namespace Zmo {

// The errors of stored data. Each carries its reason in words, and a ZmoStoredDataFault.
inline constexpr uint32_t kStoredDataNotValid = 0xE0010020;  // the bytes are damaged or forged
inline constexpr uint32_t kRevisionNotRead = 0xE0010021;     // a class level of another layout
inline constexpr uint32_t kUpgradeRefused = 0xE0010022;      // an old object is not upgraded

}  // namespace Zmo

// What an error of stored data is about, for a caller that must tell more than the words.
struct ZmoStoredDataFault {
  // The file that it was met in; empty until the database names it.
  std::wstring document;
  // Empty when no class level was being read.
  std::wstring class_name;
  // The revision that the level was stored at, when one was being read.
  std::optional<uint16_t> revision;
  // Why, without the class, the revision or the document.
  std::wstring reason;
};

namespace Zmo {

// An error of stored data whose message is `text`, posted to no message scope: the caller
// decides what to tell.
WyxResult StoredDataError(uint32_t code, const std::wstring& text, ZmoStoredDataFault fault);
// Null unless the result is an error of stored data.
const ZmoStoredDataFault* StoredDataFaultOf(const WyxResult& result);
// The same error, of the same code, told as met in the document at `path`.
WyxResult StoredDataErrorIn(const WyxResult& error, const std::wstring& path);

}  // namespace Zmo

// What becomes of a reference when its holder is cloned and its target is not.
enum class ZmoCloneRule : uint8_t { kKeepTarget, kCloneTarget, kDropTarget };

class ZmoStream {
 public:
  ZmoStream() = default;                  // for writing
  explicit ZmoStream(std::string bytes);  // for reading
  ZmoStream(const ZmoStream&) = delete;
  virtual ~ZmoStream() = default;

  // Starts to read what was written.
  void Rewind();
  const std::string& Bytes() const { return bytes_; }
  bool IsReading() const { return reading_; }
  virtual bool IsCloning() const { return false; }

  // Only the first error counts.
  void Fail(WyxResult error);
  void Fail(std::wstring reason);
  bool Failed() const { return error_.IsError(); }
  // Success, or an error of Zmo's codes.
  const WyxResult& Error() const { return error_; }
  // Puts the first error in the words of the class level that met it, once.
  void Blame(const std::wstring& class_name, uint16_t revision);

  template <typename Number>
  requires std::is_arithmetic_v<Number>
  void Write(Number value) { WriteBytes(&value, sizeof value); }
  void Write(ZmoTypeCode code);
  void Write(const std::string& bytes);
  void Write(const std::wstring& text);
  void Write(const WyxGUID& guid);
  virtual void WriteRef(const ZmoRefBase& ref);
  void WriteBytes(const void* data, size_t size);
  void WriteCount(size_t count);
  // Takes back the last bytes written, to make damaged records for tests.
  void CutBack(size_t size) { bytes_.resize(bytes_.size() - std::min(size, bytes_.size())); }

  template <typename Number>
  requires std::is_arithmetic_v<Number>
  void Read(Number& value) { ReadBytes(&value, sizeof value); }
  void Read(bool& value);
  void Read(std::string& bytes);
  void Read(std::wstring& text);
  void Read(WyxGUID& guid);
  // Fails unless the target is of class `expected`.
  void ReadRef(ZmoRefBase& ref, const ZmoMetaType* expected);
  void ReadBytes(void* data, size_t size);
  // Fails, and gives 0, when fewer bytes are left than the count.
  uint32_t ReadCount();
  void Expect(ZmoTypeCode code);
  size_t BytesLeft() const { return limit_ - position_; }

  // A length-prefixed record. Its reader cannot pass its end, and may stop short of it.
  size_t BeginRecord();
  void EndRecord(size_t begun);

  // False when `ref` names a target, yet would come back null.
  virtual bool Keeps(const ZmoRefBase&) const { return true; }

 protected:
  virtual ZmoRefBase NextRef();
  ZmoCloneRule CloneRule() const { return clone_rule_; }

 private:
  friend class ZmoFields;

  struct SharedValue {
    std::shared_ptr<const void> value;
    const std::type_info* type = nullptr;
  };

  std::string bytes_;
  size_t position_ = 0;
  size_t limit_ = 0;
  bool reading_ = false;
  WyxResult error_;
  bool blamed_ = false;
  int depth_ = 0;
  ZmoCloneRule clone_rule_ = ZmoCloneRule::kKeepTarget;
  std::vector<ZmoRefBase> refs_;
  std::unordered_map<uint32_t, SharedValue> shared_values_;
  std::unordered_map<const void*, uint32_t> shared_numbers_;
};
