// What a document hears of its sources.
#pragma once

#include <string>

#include "platform/base/guid.h"
#include "platform/storage/notifier.h"

enum class ENlxFieldID : uint32_t {
  kName = 5,                // the source's file has a new name, which String gives
  kContent = 16,            // anything at all, if CumulativeBool holds
  kDesignViewShown = 22,    // what a design view shows
  kDesignViewColors = 23,   // how it shows it
  kReferencedState = 31,    // the state that Guid names; with a null one, the link itself
  kSharedObjects = 34,      // what the source offers to others
  kAssemblyStructure = 35,  // occurrences may have moved between assemblies
};

// Posted with the QoxComponentDef that stands for the source as its sender.
class NlxNotificationField : public ZmoEvent {
 public:
  struct Values {
    WyxGUID guid;
    bool cumulative = false;
    std::wstring text;

    bool operator==(const Values&) const = default;
  };

  NlxNotificationField(const ZmoRefBase& definition, ENlxFieldID field)
      : ZmoEvent(definition, static_cast<uint32_t>(field)) {}
  NlxNotificationField(const ZmoRefBase& definition, ENlxFieldID field, Values values)
      : ZmoEvent(definition, static_cast<uint32_t>(field)), values_(std::move(values)) {}

  ENlxFieldID FieldID() const { return static_cast<ENlxFieldID>(Code()); }
  const WyxGUID& Guid() const { return values_.guid; }
  bool CumulativeBool() const { return values_.cumulative; }
  const std::wstring& String() const { return values_.text; }

  bool Equal(const ZmoEvent& other) const override;
  std::unique_ptr<ZmoEvent> Copy() const override;

 private:
  Values values_;
};

// While one that prevents is alive, links post no NlxNotificationField and keep what they saw, so
// that what a migration rearranges on load is not news; the next refresh after it tells.
class NlxNotificationPreventer {
 public:
  explicit NlxNotificationPreventer(bool prevent);
  ~NlxNotificationPreventer();
  NlxNotificationPreventer(const NlxNotificationPreventer&) = delete;
  NlxNotificationPreventer& operator=(const NlxNotificationPreventer&) = delete;

  static bool IsPreventing();

 private:
  bool prevent_;
};

// Warns that a document is about to change although nobody edits it, as when a derive has it share
// its objects. The sender is its component.
class QoxUnpredictedModelChangeEvent : public ZmoEvent {
 public:
  static constexpr uint32_t kCode = 4115;

  explicit QoxUnpredictedModelChangeEvent(const ZmoRefBase& component)
      : ZmoEvent(component, kCode) {}

  std::unique_ptr<ZmoEvent> Copy() const override;
};
