// What the storage layer does to objects, handles and segments behind their public faces.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/storage/object.h"

// The process's one T. Never destroyed, since static objects of any library may use it at exit.
template <typename T>
T& Immortal() {
  static T& instance = *new T();
  return instance;
}

struct ZmoSegmentContexts;

struct ZmoRuntime {
  // Identity.
  static ZmoHandle* HandleOf(const ZmoRefBase& ref) { return ref.handle_; }
  static ZmoRefBase NewIdentity(uint64_t id);
  static bool IsOnlyRef(const ZmoRefBase& ref) { return ref.handle_->uses == 1; }

  // Hands a new object to the segment of the pending placement, if there is one.
  static void Place(ZmoIDed& object);
  // A copy that belongs to no segment, even while a placement is pending.
  static std::unique_ptr<ZmoIDed> LooseCopy(const ZmoIDed& object);
  // Takes a live object out of its segment. References to it read null until it is put back.
  static std::unique_ptr<ZmoIDed> TakeOut(const ZmoRefBase& object);
  static void PutBack(std::unique_ptr<ZmoIDed> object, ZmoSegment& segment);
  // Destroys the objects unannounced, and beyond the reach of transactions.
  static void Discard(const std::vector<ZmoRef<>>& objects);

  static void Destroy(const ZmoRefBase& object);
  static void DeleteASAP(const ZmoRefBase& object);
  static void ChangeUnsafeCount(const ZmoRefBase& object, int change);
  static void DeleteIfDue(const ZmoRefBase& object);

  // For a class whose code is about to be unloaded.
  static void RemoveObjectsOf(const ZmoMetaType& type);
  // Makes sure that the end of the process is told from the unloading of a newly registered class.
  static void WatchForExitAnew();

  static ZmoSegmentContexts& ContextsOf(ZmoSegment& segment);
  static void DropContexts(ZmoSegment& segment);

 private:
  static void Unlink(ZmoIDed& object);
  static uint64_t NextObjectId(ZmoDatabase* database);

  friend class ZmoIDed;
};
