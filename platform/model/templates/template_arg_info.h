// A name and a description of one argument of a template, in texts of their own, for a template
// whose arguments are not named by message ids.
#pragma once

#include <string>

#include "platform/model/templates/template.h"

class QoxTemplateArgInfo : public ZmoIDed {
  ZMO_CLASS(QoxTemplateArgInfo, ZmoIDed);

 public:
  QoxTemplateArgInfo(const QoxTemplateArg& arg, std::wstring name, std::wstring description)
      : arg_(arg), name_(std::move(name)), description_(std::move(description)) {}

  const QoxTemplateArg& GetArg() const { return arg_; }
  const std::wstring& GetName() const { return name_; }
  const std::wstring& GetDescription() const { return description_; }

 private:
  QoxTemplateArg arg_;
  std::wstring name_;
  std::wstring description_;
};
