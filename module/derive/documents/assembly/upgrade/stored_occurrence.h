// An occurrence as the earliest releases stored it: an object of its own, which the records of an
// old derived assembly referred to and kept alive by counting their uses. Only loading makes one,
// and the upgrade of the derive lets go of them all.
#pragma once

#include <cstdint>

#include "platform/model/assembly/occurrence.h"
#include "platform/model/assembly/passive_occ_path.h"
#include "platform/storage/object.h"

class QoxComponent;

class QoxStoredOccurrence : public ZmoIDed {
  ZMO_CLASS(QoxStoredOccurrence, ZmoIDed);

 public:
  QoxStoredOccurrence(const ZmoRef<QoxComponent>& root, QoxPassiveOccPath path)
      : root_(root), path_(std::move(path)) {}

  const ZmoRef<QoxComponent>& GetRoot() const { return root_; }
  const QoxPassiveOccPath& GetPassivePath() const { return path_; }
  // The occurrence of the open source; nothing when its path leads nowhere.
  QoxOccurrencePtr GetOccurrence() const;
  // Whether it still stands for an occurrence of the source.
  bool IsValid() const;
  ZmoRef<QoxComponent> GetComponent() const;

  // The object goes with its last use.
  void AddRef() { ++uses_; }
  void Release();

 private:
  QoxStoredOccurrence() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxComponent> root_;
  QoxPassiveOccPath path_;
  // Not stored: whoever loads it holds one use.
  uint32_t uses_ = 1;
};
