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

 private:
  QoxRenderStyles() = default;
  void Fields(ZmoFields& f);

  std::map<std::wstring, QoxRenderStyle> styles_;
};
