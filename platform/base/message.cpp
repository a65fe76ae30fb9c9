#include "platform/base/message.h"

#include <utility>

#include "platform/base/resources.h"
#include "platform/base/result.h"

namespace {

thread_local WyxResultMessageParent* g_innermost = nullptr;

void AppendDetails(const WyxMessage& message, const std::wstring& indent, std::wstring& text) {
  for (const auto& detail : message.Details()) {
    text += L'\n' + indent + detail->Text();
    AppendDetails(*detail, indent + L"  ", text);
  }
}

}  // namespace

std::shared_ptr<WyxMessage> WyxMessage::Post(uint32_t code,
                                             const std::vector<std::wstring>& arguments) {
  auto message = std::make_shared<WyxMessage>(code, Wyx::LoadWyxMessage(code, arguments));
  message->arguments_ = arguments;
  if (g_innermost) g_innermost->messages_.push_back(message);
  return message;
}

std::shared_ptr<WyxMessage> WyxMessage::GetCurrentMessage() {
  if (!g_innermost) return nullptr;
  if (g_innermost->heading_) return g_innermost->heading_;
  return g_innermost->messages_.empty() ? nullptr : g_innermost->messages_.back();
}

std::wstring WyxMessage::FullText() const {
  std::wstring text = text_;
  AppendDetails(*this, L"  ", text);
  return text;
}

void WyxMessage::AddDetail(std::wstring line) {
  details_.push_back(std::make_shared<WyxMessage>(0, std::move(line)));
}

WyxResultMessageParent::WyxResultMessageParent() : outer_(std::exchange(g_innermost, this)) {}

WyxResultMessageParent::~WyxResultMessageParent() {
  g_innermost = outer_;
  for (auto& message : TakeMessages())
    if (outer_) outer_->messages_.push_back(std::move(message));
}

void WyxResultMessageParent::AdoptMessages(const WyxResult& result) {
  if (!result.Message()) return;
  heading_ = result.Message();
  // A result made before this scope was opened must not be reported twice.
  for (auto* scope = this; scope; scope = scope->outer_) std::erase(scope->messages_, heading_);
  messages_.push_back(heading_);
}

void WyxResultMessageParent::AbortMessages() {
  heading_.reset();
  messages_.clear();
}

WyxMessages WyxResultMessageParent::TakeMessages() {
  WyxMessages taken = std::exchange(messages_, {});
  const auto heading = std::exchange(heading_, nullptr);
  if (!heading) return taken;
  // A message that already has the heading among its details would close a cycle.
  const auto holds_heading = [&](const auto& self, const WyxMessage& message) -> bool {
    if (&message == heading.get()) return true;
    for (const auto& detail : message.details_)
      if (self(self, *detail)) return true;
    return false;
  };
  for (auto& message : taken)
    if (!holds_heading(holds_heading, *message)) heading->details_.push_back(std::move(message));
  return {heading};
}
