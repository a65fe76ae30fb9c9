// Messages for the user, and the scopes that collect them.
//
// Every warning and error posts its message to the innermost WyxResultMessageParent. When a scope
// ends it hands what it collected to the scope around it; with no scope, a message lives only in
// its result.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WyxMessage;
class WyxResult;

using WyxMessages = std::vector<std::shared_ptr<WyxMessage>>;

class WyxMessage {
 public:
  WyxMessage(uint32_t code, std::wstring text) : code_(code), text_(std::move(text)) {}

  static std::shared_ptr<WyxMessage> Post(uint32_t code,
                                          const std::vector<std::wstring>& arguments = {});
  // The innermost scope's adopted message, or else its latest; null when there is none.
  static std::shared_ptr<WyxMessage> GetCurrentMessage();

  uint32_t Code() const { return code_; }
  const std::wstring& Text() const { return text_; }
  // What was put into the text, as when the message must be posted again elsewhere.
  const std::vector<std::wstring>& Arguments() const { return arguments_; }
  // The text, then the details, indented on lines of their own.
  std::wstring FullText() const;

  void AddDetail(std::wstring line);
  const WyxMessages& Details() const { return details_; }

 private:
  friend class WyxResult;
  friend class WyxResultMessageParent;

  uint32_t code_;
  std::wstring text_;
  std::vector<std::wstring> arguments_;
  WyxMessages details_;
  std::vector<std::any> attachments_;
};

class WyxResultMessageParent {
 public:
  WyxResultMessageParent();
  WyxResultMessageParent(const WyxResultMessageParent&) = delete;
  WyxResultMessageParent& operator=(const WyxResultMessageParent&) = delete;
  ~WyxResultMessageParent();

  // Makes the message of `result` the heading of this scope: the scope's other messages, earlier
  // and later ones, become its details when the scope ends.
  void AdoptMessages(const WyxResult& result);
  // Drops what was collected so far, as after an attempt that has a fallback.
  void AbortMessages();

  const WyxMessages& Messages() const { return messages_; }
  // The messages so far, arranged under the heading. They are not handed on.
  WyxMessages TakeMessages();

 private:
  friend class WyxMessage;

  WyxResultMessageParent* outer_;
  std::shared_ptr<WyxMessage> heading_;
  WyxMessages messages_;
};
