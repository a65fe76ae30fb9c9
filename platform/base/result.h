// The outcome of an operation that can fail.
//
// Result codes and message ids share one layout: the top four bits give the severity, the next
// twelve the resource library that holds the text, the low sixteen the message number.
//
//   return {};                                        // success
//   return Wyx::kInputMissing;                        // a status
//   return WyxResult(kNoBody, "Main/Combine");        // an error, posted to the message scope
//   return WyxResult::PostResultN(kFailed, "Derived/DerivedPart", {name});  // %1 is `name`
//   return Wyx::Failure(L"The file is truncated.");   // an error of the platform, in words
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class WyxMessage;

// A code that reports no error, yet means that nothing was built.
struct WyxStatus {
  uint32_t code;
};

class [[nodiscard]] WyxResult {
 public:
  WyxResult() = default;
  constexpr WyxResult(WyxStatus status) : code_(status.code) {}

  // A warning or an error. `source` names where it arose and must be a literal.
  WyxResult(uint32_t code, const char* source,
            std::source_location where = std::source_location::current());
  static WyxResult PostResultN(uint32_t code, const char* source,
                               const std::vector<std::wstring>& arguments,
                               std::source_location where = std::source_location::current());

  // Plain success: what was asked for exists.
  bool Succeeded() const { return code_ == 0; }
  // Success or a status; false for warnings and errors.
  bool IsOk() const { return !IsWarning() && !IsError(); }
  bool IsStatus() const { return IsOk() && !Succeeded(); }
  bool IsWarning() const { return code_ >> kSeverityShift == kWarning; }
  bool IsError() const { return code_ >> kSeverityShift == kError; }

  uint32_t Code() const { return code_; }  // 0 for success
  const char* Source() const { return source_; }
  uint32_t Line() const { return line_; }

  // The message, with its details on further lines; empty for success.
  std::wstring Text() const;
  // Null unless this is a warning or an error. Copies of a result share it.
  const std::shared_ptr<WyxMessage>& Message() const { return message_; }

  // What explains this result, such as diagnoses. Only warnings and errors carry any.
  void Attach(std::any explanation) const;
  const std::vector<std::any>& Attachments() const;

  bool operator==(WyxStatus status) const { return code_ == status.code; }

 private:
  static constexpr int kSeverityShift = 28;
  static constexpr uint32_t kWarning = 0xA;
  static constexpr uint32_t kError = 0xE;

  uint32_t code_ = 0;
  uint32_t line_ = 0;
  const char* source_ = "";
  std::shared_ptr<WyxMessage> message_;
};

namespace Wyx {

// A required input is missing or not healthy.
inline constexpr WyxStatus kInputMissing{0x200402F1};
// The feature is comatose after its input checks.
inline constexpr WyxStatus kComatose{0x200402F2};

inline constexpr uint32_t kPlatformFailure = 0xE0010001;
// An error that needs no code of its own, because no caller tells it from others.
WyxResult Failure(std::wstring reason,
                  std::source_location where = std::source_location::current());

}  // namespace Wyx
