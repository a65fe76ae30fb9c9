// Extra data on an object: Zmo::New<SomeAttribute>(owner, owner, ...) attaches one.
#pragma once

#include "platform/model/core/object.h"

class QoxAttribute : public ZmoIDed {
  ZMO_CLASS(QoxAttribute, ZmoIDed);

 public:
  const ZmoRef<QoxObject>& GetOwner() const { return owner_; }

 protected:
  QoxAttribute() = default;
  explicit QoxAttribute(const ZmoRef<QoxObject>& owner);
  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxObject> owner_;
};
