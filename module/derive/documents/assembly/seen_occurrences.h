// The occurrences of its source that a derived assembly saw when it last synchronized. Its entities
// remember only what it derives, so without this an occurrence that is new in the source could not
// be told from one that was chosen to stay out, and a warning could not name it.
#pragma once

#include <vector>

#include "platform/model/assembly/passive_occ_path.h"
#include "platform/model/core/attribute.h"

class QoxComponent;

class TvxSeenOccurrences : public QoxAttribute {
  ZMO_CLASS(TvxSeenOccurrences, QoxAttribute);

 public:
  explicit TvxSeenOccurrences(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  // Those of a derived assembly; null until a synchronize has recorded them, as in the files of
  // earlier releases.
  static ZmoRef<TvxSeenOccurrences> Of(const ZmoRef<QoxObject>& assembly);
  // Every occurrence of the source, at any depth, as it stands now.
  static void Record(const ZmoRef<QoxObject>& assembly, const ZmoRef<QoxComponent>& source);

  bool Saw(const QoxPassiveOccPath& path) const;
  const std::vector<QoxPassiveOccPath>& Paths() const { return paths_; }

 private:
  TvxSeenOccurrences() = default;
  void Fields(ZmoFields& f);

  std::vector<QoxPassiveOccPath> paths_;  // in order
};
