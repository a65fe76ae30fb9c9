// References that wait for a document to be opened. The object that is then loaded takes over
// their handle, so they come alive wherever they are held, and keep their place in any order.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "platform/base/guid.h"
#include "platform/storage/ref.h"

class ZmoDatabase;
class ZmoMetaType;

// A document is known by its file, so that the copy of a folder links within itself. Only one
// that has no file is known by its GUID.
struct ZmoDocumentLink {
  static ZmoDocumentLink To(const ZmoDatabase& database);

  ZmoDatabase* FindOpen() const;
  friend auto operator<=>(const ZmoDocumentLink&, const ZmoDocumentLink&) = default;

  std::wstring path;
  WyxGUID id;  // null when there is a path
};

struct ZmoDormancy {
  ZmoDocumentLink document;
  WyxGUID class_id;
};

struct ZmoDormantRefs {
  // The reference that waits for this object, made if need be.
  static ZmoRefBase Await(const ZmoDormancy& where, uint64_t id);
  // Lets a reference wait whose target has just gone with its document.
  static void PutToSleep(const ZmoRefBase& ref, const ZmoDormancy& where);
  // The identity for an object being loaded: the reference that waits for it, or a new one.
  static ZmoRefBase Claim(const ZmoDatabase& database, const WyxGUID& class_id, uint64_t id);
  static void DropUnused();

  static const ZmoDormancy& DormancyOf(const ZmoRefBase& dormant);
  // Null when the class is not registered.
  static const ZmoMetaType* TypeOf(const ZmoRefBase& dormant);
};
