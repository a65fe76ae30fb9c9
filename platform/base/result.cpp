#include "platform/base/result.h"

#include "platform/base/message.h"
#include "platform/base/resources.h"

WyxResult::WyxResult(uint32_t code, const char* source, std::source_location where)
    : WyxResult(PostResultN(code, source, {}, where)) {}

WyxResult WyxResult::PostResultN(uint32_t code, const char* source,
                                 const std::vector<std::wstring>& arguments,
                                 std::source_location where) {
  WyxResult result(WyxStatus{code});
  result.source_ = source;
  result.line_ = where.line();
  if (!result.IsOk()) result.message_ = WyxMessage::Post(code, arguments);
  return result;
}

std::wstring WyxResult::Text() const {
  if (message_) return message_->FullText();
  return Succeeded() ? std::wstring() : Wyx::LoadWyxMessage(code_);
}

void WyxResult::Attach(std::any explanation) const {
  if (message_) message_->attachments_.push_back(std::move(explanation));
}

const std::vector<std::any>& WyxResult::Attachments() const {
  static const std::vector<std::any> kNone;
  return message_ ? message_->attachments_ : kNone;
}

WyxResult Wyx::Failure(std::wstring reason, std::source_location where) {
  return WyxResult::PostResultN(kPlatformFailure, "Platform", {std::move(reason)}, where);
}
