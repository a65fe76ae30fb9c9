// Objects that documents refer to but do not hold, such as the templates in the template segment.
// A reference to one is stored as the key under which it was published. A document that refers to
// an unpublished object of the template segment cannot be saved.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/base/guid.h"
#include "platform/storage/ref.h"

struct ZmoSharedKey {
  WyxGUID id;
  uint32_t index = 0;  // for the parts of what `id` names

  friend auto operator<=>(const ZmoSharedKey&, const ZmoSharedKey&) = default;
};

// While it exists, it is asked to build and publish an object that a file names and nobody has.
class ZmoSharedObjectSupplier {
 public:
  explicit ZmoSharedObjectSupplier(std::function<void(const ZmoSharedKey&)> supply);
  ZmoSharedObjectSupplier(const ZmoSharedObjectSupplier&) = delete;
  ~ZmoSharedObjectSupplier();

  void Supply(const ZmoSharedKey& key) const { supply_(key); }

 private:
  std::function<void(const ZmoSharedKey&)> supply_;
};

namespace Zmo {

// Holds until the object is destroyed.
void PublishSharedObject(const ZmoRefBase& object, const ZmoSharedKey& key);
std::optional<ZmoSharedKey> SharedKeyOf(const ZmoRefBase& object);
// Asks the suppliers if need be; null when none has it.
ZmoRef<> FindSharedObject(const ZmoSharedKey& key);

}  // namespace Zmo
