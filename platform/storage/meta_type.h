// The run-time record of a class: its name, identity, revision and base, and how to make, stream
// and restore its objects. ZMO_DEFINE makes and registers one; ZmoMeta<T>::Get() gives it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/result.h"
#include "platform/storage/ref.h"

class ZmoCloneCommander;
class ZmoFields;
class ZmoMetaContext;
class ZmoMetaType;
struct ZmoPlace;

// Bits of a class's flags word.
inline constexpr uint32_t kZmoMigrationInstanceBit = 0x40;
inline constexpr uint32_t kZmoDefaultNewBit = 0x80;
inline constexpr uint32_t kZmoStoredBits = 0x700;
inline constexpr uint32_t kZmoCloneableBit = 0x800;
inline constexpr uint32_t kZmoBaseOnlyBit = 0x8000;

// The flags words in use.
inline constexpr uint32_t kZmoTransient = 0x18;
inline constexpr uint32_t kZmoNotCloneable = kZmoTransient | kZmoStoredBits;      // 0x718
inline constexpr uint32_t kZmoStandard = kZmoNotCloneable | kZmoCloneableBit;     // 0xF18
inline constexpr uint32_t kZmoWithDefaultNew = kZmoStandard | kZmoDefaultNewBit;  // 0xF98
inline constexpr uint32_t kZmoBaseOnly = kZmoStandard | kZmoBaseOnlyBit;          // 0x8F18

inline constexpr WyxGUID kZmoPlatformLibrary{"{5D0B7E52-6A41-4C3E-9B7D-21F0C4A8E613}"};

// Older revisions of a class level that its Fields read, each as its release wrote it.
struct ZmoRevisions {
  static constexpr uint16_t kLimit = 64;

  constexpr ZmoRevisions() = default;
  constexpr ZmoRevisions(std::initializer_list<uint16_t> revisions) {
    for (const uint16_t revision : revisions)
      bits |= revision < kLimit ? uint64_t{1} << revision : 0;
  }
  constexpr bool Has(uint16_t revision) const {
    return revision < kLimit && (bits >> revision & 1) != 0;
  }

  uint64_t bits = 0;
};

// What a class says of itself in ZMO_DEFINE.
struct ZmoClassInfo {
  WyxGUID id;
  WyxGUID library = kZmoPlatformLibrary;
  uint16_t revision = 0;
  // A file that stored the level at any other revision than these and the current one is refused.
  ZmoRevisions reads_older{};
  uint32_t flags = kZmoStandard;
  // PostRestore and PostClone go on, and succeed, after a failure of the base classes.
  bool ignores_base_failure = false;
};

// The operations of one class level; null where the class has none. Filled by ZMO_DEFINE.
struct ZmoClassOperations {
  const std::type_info* type = nullptr;
  uint32_t size = 0;
  ZmoIDed* (*construct)() = nullptr;
  ZmoIDed* (*copy)(const ZmoIDed&) = nullptr;
  void (*assign)(ZmoIDed& to, const ZmoIDed& from) = nullptr;
  void (*fields)(ZmoIDed&, ZmoFields&) = nullptr;
  void (*fix_ptrs)(ZmoIDed&, ZmoMetaContext&) = nullptr;
  void (*fix_ptrs_migrate)(ZmoIDed&, ZmoMetaContext&) = nullptr;
  WyxResult (*post_restore)(ZmoIDed&, ZmoMetaContext&) = nullptr;
  WyxResult (*post_restore_migrate)(ZmoIDed&, ZmoMetaContext&) = nullptr;
  WyxResult (*post_clone)(ZmoIDed& copy, const ZmoIDed& source, ZmoCloneCommander&) = nullptr;
};

class ZmoMetaType {
 public:
  // Registers the class. When its library is unloaded, the destructor unregisters it and removes
  // the objects of the class that are left.
  ZmoMetaType(const char* name, const ZmoClassInfo& info, const ZmoMetaType* base,
              const ZmoClassOperations& operations);
  ZmoMetaType(const ZmoMetaType&) = delete;
  ~ZmoMetaType();

  // Null when no such class is registered.
  static const ZmoMetaType* Find(const WyxGUID& id);
  static const ZmoMetaType* Find(std::wstring_view name);
  static std::vector<const ZmoMetaType*> All();

  const std::wstring& GetName() const { return name_; }
  const WyxGUID& GetID() const { return info_.id; }
  const WyxGUID& GetLibraryID() const { return info_.library; }
  // The current revision; on a migration instance, the stored one.
  uint16_t GetRevID() const { return info_.revision; }
  // Whether the class level's Fields read what was stored at `revision`.
  bool Reads(uint16_t revision) const;
  // Those revisions, in words: "revision 2", "revisions 0 to 2", "revisions 0, 1 and 4".
  std::wstring RevisionsRead() const;
  uint32_t GetFlags() const { return info_.flags; }
  uint32_t GetSize() const { return operations_.size; }
  const ZmoMetaType* GetBase() const { return base_; }
  // The registered types of the class and its bases, from ZmoIDed down.
  const std::vector<const ZmoMetaType*>& Levels() const { return levels_; }

  bool IsTransient() const { return (info_.flags & kZmoStoredBits) == 0; }
  bool CloneEnabled() const { return (info_.flags & kZmoCloneableBit) != 0; }
  bool IgnoresBaseFailure() const { return info_.ignores_base_failure; }
  // True when `other` is this class or derives from it.
  bool IsMetaBaseOf(const ZmoMetaType* other) const;

  // The registered type, also when asked of a migration instance.
  const ZmoMetaType* CurrentInst() const { return levels_.back(); }
  // The type that stands for this class as stored at `revision`.
  const ZmoMetaType* MigrateInst(uint16_t revision) const;
  bool IsMigrationInstance() const { return (info_.flags & kZmoMigrationInstanceBit) != 0; }

  bool CanConstruct() const { return operations_.construct && !(info_.flags & kZmoBaseOnlyBit); }
  // A default-constructed object; null unless CanConstruct.
  ZmoRef<> New(ZmoPlace place) const;

  const ZmoClassOperations& Operations() const { return operations_; }

 private:
  ZmoMetaType(const ZmoMetaType& current, uint16_t revision);

  std::wstring name_;
  ZmoClassInfo info_;
  const ZmoMetaType* base_;
  ZmoClassOperations operations_;
  std::vector<const ZmoMetaType*> levels_;
  mutable std::vector<std::unique_ptr<ZmoMetaType>> migration_instances_;
};

template <typename T>
struct ZmoMeta {
  static const ZmoMetaType* Get() { return T::StaticMeta(); }
};

// Tells a hook how its class level was stored.
class ZmoMetaContext {
 public:
  ZmoMetaContext(const ZmoMetaType* level, const ZmoMetaType* base) : level_(level), base_(base) {}

  // Migration instances where the level, or its base, was stored at an older revision.
  const ZmoMetaType* GetMT() const { return level_; }
  const ZmoMetaType* GetBaseMT() const { return base_; }
  uint16_t Revision() const { return level_->GetRevID(); }

 private:
  const ZmoMetaType* level_;
  const ZmoMetaType* base_;
};
