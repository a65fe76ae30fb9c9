// What a parameter carries besides its value.
#pragma once

#include <cstdint>
#include <string>

#include "platform/model/core/attribute.h"
#include "platform/model/units/unit.h"

class QoxNode;

class QoxRealCommentAttribute : public QoxAttribute {
  ZMO_CLASS(QoxRealCommentAttribute, QoxAttribute);

 public:
  QoxRealCommentAttribute(const ZmoRef<QoxNode>& owner, std::wstring comment);

  const std::wstring& GetString() const { return comment_; }
  void SetString(const std::wstring& comment);

 private:
  QoxRealCommentAttribute() = default;
  void BeforeDestroy() override;
  void Fields(ZmoFields& f);

  std::wstring comment_;
};

// How the parameter is written where it is published as a property of its document.
class QoxFormatExportParamAttribute : public QoxAttribute {
  ZMO_CLASS(QoxFormatExportParamAttribute, QoxAttribute);

 public:
  // Whether the format follows that of a source parameter. The numbers are stored.
  enum EDerived : uint16_t { kNotDerived = 0, kFollowsSource = 1, kOverridesSource = 2 };

  struct Format {
    QoxUnitComplex unit;
    uint8_t decimals = 3;
    bool show_unit = true;

    bool operator==(const Format&) const = default;
  };

  explicit QoxFormatExportParamAttribute(const ZmoRef<QoxNode>& owner);

  const Format& GetFormat() const { return format_; }
  void SetFormat(const Format& format);
  EDerived GetLinkedStatus() const { return linked_status_; }
  void SetLinkedStatus(EDerived status) { linked_status_ = status; }

 private:
  QoxFormatExportParamAttribute() = default;
  void BeforeDestroy() override;
  void Fields(ZmoFields& f);

  Format format_;
  EDerived linked_status_ = kNotDerived;
};

// The parameter takes its value from a row of a table, such as that of a family member, rather
// than from the user.
class QoxTableDrivenAttribute : public QoxAttribute {
  ZMO_CLASS(QoxTableDrivenAttribute, QoxAttribute);

 public:
  explicit QoxTableDrivenAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

 private:
  QoxTableDrivenAttribute() = default;
};
