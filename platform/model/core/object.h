// The base of everything in the model: flags, health and attributes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/storage/object.h"

class QoxAttribute;

// On a node that a derive made and keeps up to date.
inline constexpr uint32_t kQoxLinkedFlag = 0x8000;

// The numbers are stored.
enum class QoxHealth : uint8_t {
  kHealthy = 0,
  kSick = 1,      // has a result, but a doubtful one
  kComatose = 2,  // has no result
};

class QoxObject : public ZmoIDed {
  ZMO_CLASS(QoxObject, ZmoIDed);

 public:
  // What a bit means is up to the subclass. IsFlagOn is true when any of `flags` is.
  bool IsFlagOn(uint32_t flags) const { return (flags_ & flags) != 0; }
  void SetFlag(uint32_t flags) { flags_ |= flags; }
  void UnsetFlag(uint32_t flags) { flags_ &= ~flags; }
  uint32_t GetFlags() const { return flags_; }

  QoxHealth GetHealth() const { return health_; }
  bool IsHealthy() const { return health_ == QoxHealth::kHealthy; }
  bool IsSick() const { return health_ == QoxHealth::kSick; }
  bool IsComatose() const { return health_ == QoxHealth::kComatose; }
  // A node whose health is not the engine's to set may refuse.
  virtual void SetHealthy() { health_ = QoxHealth::kHealthy; }
  void SetSick() { health_ = QoxHealth::kSick; }
  void SetComatose() { health_ = QoxHealth::kComatose; }

  // Oldest first. An attribute joins its owner when it is constructed, and goes with it.
  const std::vector<ZmoRef<QoxAttribute>>& GetAttributeChain() const { return attributes_; }
  template <typename T>
  ZmoRef<T> FindAttribute() const {
    for (const auto& attribute : attributes_)
      if (auto found = ZmoCast<T>(attribute)) return found;
    return {};
  }
  void DeleteAttribute(const ZmoRefBase& attribute);

 protected:
  QoxObject() = default;
  void BeforeDestroy() override;

 private:
  friend class QoxAttribute;

  void Fields(ZmoFields& f);

  uint32_t flags_ = 0;
  QoxHealth health_ = QoxHealth::kHealthy;
  std::vector<ZmoRef<QoxAttribute>> attributes_;
};
