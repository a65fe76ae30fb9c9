// Objects that live in segments, and how to declare a class of them.
//
//   // qox_decal.h
//   #include "platform/storage/object.h"
//   class QoxSketch;
//
//   class QoxDecal : public QoxFeature {
//     ZMO_CLASS(QoxDecal, QoxFeature);
//
//    public:
//     explicit QoxDecal(ZmoRef<QoxSketch> sketch);
//
//    private:
//     QoxDecal() = default;       // for loading and cloning; may be private
//     void Fields(ZmoFields& f);  // this level's stored fields only; omit when there are none
//
//     ZmoRef<QoxSketch> sketch_;
//     std::vector<ZmoRef<QoxPicture>> pictures_;
//     bool wrapped_ = false;
//   };
//
//   // qox_decal.cpp
//   #include "platform/storage/define_class.h"
//   ZMO_DEFINE(QoxDecal, "{7F936BAA-3859-4AEF-8C0E-B8F4114A8A54}", .revision = 2);
//
//   void QoxDecal::Fields(ZmoFields& f) {
//     f(pictures_, Owned{});
//     f(wrapped_);
//     f(sketch_, Since{1});
//   }
//
//   ZmoRef<QoxDecal> decal = Zmo::New<QoxDecal>(segment, sketch);
//   if (auto feature = ZmoCast<QoxFeature>(anything)) ...
//   Zmo::Destroy(decal);
//
// fields.h says what can be stored, define_class.h lists the optional hooks.
//
// Transactions keep a copy of an object to restore it from. So a stored class follows the rule of
// zero: it can be copied and assigned, and neither that nor its destructor does anything to other
// objects. Unlink in BeforeDestroy, and wrap a member that cannot be copied in ZmoUntracked.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/base/result.h"
#include "platform/storage/dump.h"
#include "platform/storage/meta_type.h"
#include "platform/storage/ref.h"

class ZmoCloneCommander;
class ZmoDatabase;
class ZmoFields;
class ZmoSegment;
struct ZmoAccess;

// First in the body of every class below ZmoIDed. What follows it is private.
#define ZMO_CLASS(Class, Base)                                         \
 public:                                                               \
  using ZmoSelf = Class;                                               \
  using ZmoBase = Base;                                                \
  static const ZmoMetaType* StaticMeta();                              \
  const ZmoMetaType* GetMeta() const override { return StaticMeta(); } \
                                                                       \
 private:                                                              \
  friend struct ::ZmoAccess

// Working data that an object carries through its load; never stored.
class ZmoAuxData {
 public:
  virtual ~ZmoAuxData() = default;
  virtual void FixPtrs(ZmoMetaContext&) {}
};

// Something that knows its class at run time.
class ZmoVMeta : public IDumpObj {
 public:
  virtual const ZmoMetaType* GetMeta() const = 0;
  std::wstring Dump_Name() const override;  // the name of the class

  ZmoAuxData* GetObAuxData() const { return aux_data_.get(); }
  void SetObAuxData(std::shared_ptr<ZmoAuxData> data) { aux_data_ = std::move(data); }

 private:
  std::shared_ptr<ZmoAuxData> aux_data_;
};

// The base of everything that a ZmoRef can refer to. An object made by Zmo::New has its segment
// and identity from the start, so its constructor may hand out references to it. One made in any
// other way (a local, a member) is a plain value: references to it are null.
class ZmoIDed : public ZmoVMeta {
 public:
  using ZmoSelf = ZmoIDed;
  static const ZmoMetaType* StaticMeta();

  ZmoIDed();
  // Identity is neither copied nor assigned.
  ZmoIDed(const ZmoIDed& other);
  ZmoIDed& operator=(const ZmoIDed& other);
  ~ZmoIDed() override;

  const ZmoMetaType* GetMeta() const override { return StaticMeta(); }
  ZmoSegment* GetSegment() const { return segment_; }

  // Lets the open transaction note this object's state. Reaching an object through a ZmoRef does
  // that already: call this only before changing it through a pointer older than the transaction.
  void Touch() const;

  // Whether Zmo::DeleteASAP may destroy the object.
  virtual bool OkToDelete() const { return true; }
  // Adds what must be cloned with this object, beyond its Owned fields.
  virtual void SeedPtrs(ZmoCloneCommander&) const {}

 protected:
  // Called by Zmo::Destroy while references still reach the object: the place to unlink it and to
  // destroy what it owns. Not called when its document closes or its creation is rolled back.
  virtual void BeforeDestroy() {}

 private:
  friend class ZmoRefBase;
  friend struct ZmoRuntime;

  ZmoRefBase self_;
  ZmoSegment* segment_ = nullptr;
  uint32_t unsafe_count_ = 0;
  bool delete_when_safe_ = false;
  bool being_destroyed_ = false;
};

// A member that transactions leave alone, such as a cache or something that cannot be copied.
template <typename T>
struct ZmoUntracked {
  ZmoUntracked() = default;
  ZmoUntracked(const ZmoUntracked&) {}
  ZmoUntracked& operator=(const ZmoUntracked&) { return *this; }

  T value{};
};

// Where to make an object: in a segment, or next to another object. Null means the transient one.
struct ZmoPlace {
  ZmoPlace(ZmoSegment* in) : segment(in) {}
  ZmoPlace(ZmoSegment& in) : segment(&in) {}
  ZmoPlace(const ZmoIDed* next_to) : segment(next_to ? next_to->GetSegment() : nullptr) {}
  ZmoPlace(const ZmoIDed& next_to) : segment(next_to.GetSegment()) {}
  ZmoPlace(const ZmoRefBase& next_to) : segment(next_to.GetTargetSegment()) {}

  ZmoSegment* segment;
};

// While one exists, the next ZmoIDed constructed is handed to the segment. For Zmo::New.
class ZmoPlacement {
 public:
  explicit ZmoPlacement(ZmoPlace place, ZmoRefBase identity = {});
  ZmoPlacement(const ZmoPlacement&) = delete;
  ~ZmoPlacement();

 private:
  friend struct ZmoRuntime;

  ZmoSegment* segment_;
  ZmoRefBase identity_;
  ZmoPlacement* outer_;
};

namespace Zmo {

// Makes an object that its segment owns.
template <typename T, typename... Arguments>
ZmoRef<T> New(ZmoPlace place, Arguments&&... arguments) {
  const ZmoPlacement placement(place);
  return ZmoRef<T>(new T(std::forward<Arguments>(arguments)...));
}

// Every reference to the object reads null afterwards. Does nothing for a null reference.
void Destroy(ZmoRefBase object);
// Destroys the object once that is safe: after the load of its document, with its unsafe count at
// zero, and only if it is then OkToDelete.
void DeleteASAP(const ZmoRefBase& object);
void IncrementUnsafeCount(const ZmoRefBase& object);
void DecrementUnsafeCount(const ZmoRefBase& object);

// These take a reference or a pointer, and answer null for a null one.
ZmoSegment* SegmentOf(const ZmoRefBase& object);
ZmoDatabase* DatabaseOf(const ZmoRefBase& object);
const ZmoMetaType* MetaTypeOf(const ZmoRefBase& object);

// Two segments that are never stored. Transactions restore the objects of only one.
enum ETransacted { kNotTransacted = 0, kTransacted = 1 };
ZmoSegment* TransientSegment(ETransacted transacted = kNotTransacted);
// Holds what all documents share (see shared_objects.h). Transactions leave it alone.
ZmoSegment* TemplateSegment();

}  // namespace Zmo

// Declares that an upgrade is about to change an object.
struct ZmoAllowZmoRefAccess {
  explicit ZmoAllowZmoRefAccess(const ZmoRefBase& object) { object.GetTarget(); }
};
