// The appearances that a component defines. Colours elsewhere in it refer to these by name.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/model/core/attribute.h"

class QoxComponent;

// Each from 0 to 1.
struct QoxRenderStyle {
  double red = 0;
  double green = 0;
  double blue = 0;
  double opacity = 1;

  bool operator==(const QoxRenderStyle&) const = default;
  void Fields(ZmoFields& f);
};

class QoxRenderStyles : public QoxAttribute {
  ZMO_CLASS(QoxRenderStyles, QoxAttribute);

 public:
  // For Define.
  explicit QoxRenderStyles(const ZmoRef<QoxComponent>& component);

  static std::optional<QoxRenderStyle> Find(const ZmoRef<QoxComponent>& component,
                                            const std::wstring& name);
  // Replaces a style of that name.
  static void Define(const ZmoRef<QoxComponent>& component, const std::wstring& name,
                     const QoxRenderStyle& style);

  // For a style that an older release knew under another name.
  static void SetMigratedStyleName(const ZmoRef<QoxComponent>& component,
                                   const std::wstring& old_name, const std::wstring& name);
  static std::optional<std::wstring> GetMigratedStyleName(const ZmoRef<QoxComponent>& component,
                                                          const std::wstring& old_name);

 private:
  static ZmoRef<QoxRenderStyles> TableOf(const ZmoRef<QoxComponent>& component);

  QoxRenderStyles() = default;
  void Fields(ZmoFields& f);

  std::map<std::wstring, QoxRenderStyle> styles_;
  std::map<std::wstring, std::wstring> migrated_names_;
};
