// A component as it stands in a root component, any number of assemblies down.
#pragma once

#include <optional>
#include <vector>

#include "platform/geometry/matrix3d.h"
#include "platform/model/assembly/passive_occ_path.h"
#include "platform/storage/ref.h"

class QoxComponent;
class QoxComponentInstance;

// The instances that lead to it, from the root down.
using QoxOccurrencePath = std::vector<ZmoRef<QoxComponentInstance>>;

// A value. It holds for as long as its instances do.
class QoxOccurrence {
 public:
  QoxOccurrence(ZmoRef<QoxComponent> root, QoxOccurrencePath path)
      : root_(std::move(root)), path_(std::move(path)) {}

  const ZmoRef<QoxComponent>& GetRoot() const { return root_; }
  const QoxOccurrencePath& GetPath() const { return path_; }
  QoxPassiveOccPath GetPassivePath() const;
  // Null when its document cannot be opened.
  ZmoRef<QoxComponent> GetComponent() const;
  // From its own coordinates to the root's.
  ZuGeMatrix3d GetTransform() const;

  bool operator==(const QoxOccurrence&) const = default;

 private:
  ZmoRef<QoxComponent> root_;
  QoxOccurrencePath path_;
};

using QoxOccurrencePtr = std::optional<QoxOccurrence>;

namespace QoxOccurrenceUtil {

// Both are empty for the root itself, and for a path that leads nowhere.
QoxOccurrencePath GetPath(const QoxPassiveOccPath& path, const ZmoRef<QoxComponent>& root);
QoxOccurrencePtr GetOccurrence(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path);

}  // namespace QoxOccurrenceUtil
