// What objects and segments tell the open transactions. Implemented in transaction.cpp.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/storage/object.h"

struct ZmoUndoLog {
  // The innermost open transaction; 0 when there is none. Later transactions have greater numbers,
  // so an object needs noting exactly when its handle's `noted_in` is less.
  static uint64_t current_transaction;

  static void NoteState(const ZmoRefBase& object);
  static void NoteCreation(const ZmoRefBase& object);
  // Frees the object at once when no transaction is open.
  static void KeepDestroyed(std::unique_ptr<ZmoIDed> object, ZmoSegment& segment);

  // Drops what is known of the objects of a closing segment, or of a class being unloaded.
  static void Forget(const ZmoSegment& segment);
  static void Forget(const ZmoMetaType& type);
};
