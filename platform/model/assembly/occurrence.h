// A component as a root assembly shows it: the chain of instances that leads to it.
#pragma once

#include <optional>
#include <vector>

#include "platform/geometry/matrix3d.h"
#include "platform/kernel/entity.h"
#include "platform/model/assembly/passive_occ_path.h"
#include "platform/storage/ref.h"

class QoxComponent;
class QoxComponentInstance;

// From the root downwards.
using QoxOccurrencePath = std::vector<ZmoRef<QoxComponentInstance>>;
using QoxOccurrencePaths = std::vector<QoxOccurrencePath>;

// A value, which is not stored: keep its passive path instead.
class QoxOccurrence {
 public:
  QoxOccurrence(const ZmoRef<QoxComponent>& root, QoxOccurrencePath path);

  const ZmoRef<QoxComponent>& GetRoot() const { return root_; }
  const QoxOccurrencePath& GetPath() const { return path_; }
  QoxPassiveOccPath GetPassivePath() const;
  // All its instances still exist.
  bool IsValid() const;

  // Null when it is not valid, or its document cannot be opened.
  ZmoRef<QoxComponent> GetComponent() const;
  // From the component's coordinates to the root's.
  ZuGeMatrix3d GetTransform() const;
  // It, or an occurrence above it.
  bool IsSuppressed() const;
  // The solids of a part, in the part's own coordinates; none for an assembly.
  std::vector<ObxBODY> GetKernelBodies() const;

  bool operator==(const QoxOccurrence&) const = default;

 private:
  ZmoRef<QoxComponent> root_;
  QoxOccurrencePath path_;
};

using QoxOccurrencePtr = std::optional<QoxOccurrence>;

namespace QoxOccurrenceUtil {

struct Resolution {
  QoxOccurrencePath instances;  // empty when the path leads nowhere
  bool restructured = false;    // the occurrence has moved, and has another path now
};

// Follows the path from the root, and instances that were demoted to where they went.
Resolution Resolve(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path);
// The instances of the path as it stands; empty when one of them is gone.
QoxOccurrencePath GetPath(const QoxPassiveOccPath& path, const ZmoRef<QoxComponent>& root);
// Empty when one of the instances is gone.
QoxPassiveOccPath GetPath(const QoxOccurrencePath& path);
// Nothing for the empty path, and for one that leads nowhere.
QoxOccurrencePtr GetOccurrence(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path);
// The occurrences of parts at any depth that are not suppressed, in browser order.
std::vector<QoxOccurrence> GetLeafOccurrences(const ZmoRef<QoxComponent>& root);

// How many instances the two paths begin with alike.
size_t GetCommonRoot(const QoxOccurrencePath& a, const QoxOccurrencePath& b);

}  // namespace QoxOccurrenceUtil
