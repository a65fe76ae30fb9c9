// Templates by feature-type GUID. Each is built when it is first needed.
#pragma once

#include "platform/model/templates/template.h"

// A static object. While it exists, the template can be had.
class QoxTemplateFactory {
 public:
  using Builder = ZmoRef<QoxTemplate> (*)(ZmoSegment* segment);

  QoxTemplateFactory(const WyxGUID& guid, uint32_t name, Builder builder);
  QoxTemplateFactory(const QoxTemplateFactory&) = delete;
  ~QoxTemplateFactory();

  // Null when there is none.
  static QoxTemplateFactory* Find(const WyxGUID& guid);
  static size_t Count();

  std::wstring GetName() const;
  ZmoRef<QoxTemplate> GetTemplate();

 private:
  WyxGUID guid_;
  uint32_t name_;
  Builder builder_;
  ZmoRef<QoxTemplate> template_;
};

struct ZmoTemplateMgr {
  // Null when no factory has that GUID.
  static ZmoRef<QoxTemplate> GetTemplate(const WyxGUID& guid);
};
