/*
 * Keeps owner and attributes linked both ways: an attribute enters its owner's list when
 * constructed and leaves it when destroyed, and a dying owner destroys those it still has.
 */
#include "platform/model/core/object.h"

#include "platform/model/core/attribute.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxObject, "{2F15941D-34E7-430C-AC6A-C622AA73918D}", .flags = kZmoBaseOnly);
ZMO_DEFINE(QoxAttribute, "{E4265071-3F70-4586-8AB8-8345ADF89AFD}", .flags = kZmoBaseOnly);

void QoxObject::DeleteAttribute(const ZmoRefBase& attribute) {
  const auto own = ZmoCast<QoxAttribute>(attribute);
  // A null attribute, or one that belongs to another object, is left alone.
  if (own && own.Peek()->GetOwner().Peek() == this) Zmo::Destroy(own);
}

void QoxObject::BeforeDestroy() {
  // Each attribute erases itself from the owner's list as it goes. The loop therefore runs over a
  // list already moved out, which those erasures cannot disturb.
  for (const auto& attribute : std::exchange(attributes_, {})) Zmo::Destroy(attribute);
}

void QoxObject::Fields(ZmoFields& f) {
  f(flags_);
  f(health_);
  f(attributes_, Owned{});
  if (health_ > QoxHealth::kComatose) f.Fail(L"The health of an object is out of range.");
  // An attribute of a transient class leaves a null behind.
  if (f.IsReading()) std::erase_if(attributes_, [](const auto& attribute) { return !attribute; });
}

QoxAttribute::QoxAttribute(const ZmoRef<QoxObject>& owner) : owner_(owner) {
  if (owner) owner->attributes_.emplace_back(this);
}

void QoxAttribute::BeforeDestroy() {
  if (owner_) std::erase(owner_->attributes_, ZmoRef(this));
}

void QoxAttribute::Fields(ZmoFields& f) { f(owner_); }
