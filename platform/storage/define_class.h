// Registers a class declared with ZMO_CLASS. For the class's source file, at namespace scope:
//
//   ZMO_DEFINE(QoxRib, "{...}");
//   ZMO_DEFINE(QoxRib, "{...}", .revision = 3, .flags = kZmoNotCloneable);  // see ZmoClassInfo
//   ZMO_DEFINE(QoxRib, "{...}", .revision = 3, .reads_older = {0, 2});  // revision 1 is refused
//   ZMO_DEFINE_TRANSIENT(QoxBadEdges);  // never stored or cloned; stored references to it are null
//
// A class may declare any of these hooks, in any access section. They are NOT virtual and never
// call their base: the runtime calls each level's own, from the base down.
//
//   void Fields(ZmoFields&);                        saving, loading and cloning
//   void FixPtrs(ZmoMetaContext&);                  every object has its fields: rebuild indexes
//   WyxResult PostRestore(ZmoMetaContext&);         every object is fixed; an error ends the load
//   void FixPtrsMigrate(ZmoMetaContext&);           in place of the two above, when declared and
//   WyxResult PostRestoreMigrate(ZmoMetaContext&);    this level was stored at an older revision
//   WyxResult PostClone(const Class& source, ZmoCloneCommander&);  on the copy, once all are filled
//
// References need no fixing: they are bound as they are read. Their targets may still be empty
// while Fields runs. Neither FixPtrs nor PostRestore runs on a clone.
#pragma once

#include <type_traits>

#include "platform/storage/fields.h"
#include "platform/storage/meta_type.h"
#include "platform/storage/object.h"

// The friend of every ZMO_CLASS: gathers the hooks that the class itself declares.
struct ZmoAccess {
  template <typename T>
  static constexpr bool kConstructible = requires {
    new T();
  };
  template <typename T>
  static constexpr bool kCopyable = requires(T& to, const T& from) {
    new T(from);
    to = from;
  };

  // Matches a member that T declares, and not one that it inherits.
  template <typename T, typename Member, typename Owner>
  static std::enable_if_t<std::is_same_v<T, Owner>> Declares(Member Owner::*);

  template <typename T>
  static ZmoClassOperations OperationsOf() {
    static_assert(std::is_same_v<typename T::ZmoSelf, T>, "The class lacks ZMO_CLASS");
    static_assert(std::is_base_of_v<typename T::ZmoBase, T>, "ZMO_CLASS names the wrong base");
    ZmoClassOperations operations{.type = &typeid(T), .size = sizeof(T)};
    if constexpr (kConstructible<T>) operations.construct = []() -> ZmoIDed* { return new T(); };
    if constexpr (kCopyable<T>) {
      operations.copy = [](const ZmoIDed& from) -> ZmoIDed* {
        return new T(static_cast<const T&>(from));
      };
      operations.assign = [](ZmoIDed& to, const ZmoIDed& from) {
        static_cast<T&>(to) = static_cast<const T&>(from);
      };
    }
    if constexpr (requires { Declares<T>(&T::Fields); })
      operations.fields = [](ZmoIDed& o, ZmoFields& f) { static_cast<T&>(o).T::Fields(f); };
    if constexpr (requires { Declares<T>(&T::FixPtrs); })
      operations.fix_ptrs = [](ZmoIDed& o, ZmoMetaContext& c) { static_cast<T&>(o).T::FixPtrs(c); };
    if constexpr (requires { Declares<T>(&T::FixPtrsMigrate); })
      operations.fix_ptrs_migrate = [](ZmoIDed& o, ZmoMetaContext& c) {
        static_cast<T&>(o).T::FixPtrsMigrate(c);
      };
    if constexpr (requires { Declares<T>(&T::PostRestore); })
      operations.post_restore = [](ZmoIDed& o, ZmoMetaContext& c) -> WyxResult {
        return static_cast<T&>(o).T::PostRestore(c);
      };
    if constexpr (requires { Declares<T>(&T::PostRestoreMigrate); })
      operations.post_restore_migrate = [](ZmoIDed& o, ZmoMetaContext& c) -> WyxResult {
        return static_cast<T&>(o).T::PostRestoreMigrate(c);
      };
    if constexpr (requires { Declares<T>(&T::PostClone); })
      operations.post_clone = [](ZmoIDed& o, const ZmoIDed& source,
                                 ZmoCloneCommander& commander) -> WyxResult {
        return static_cast<T&>(o).T::PostClone(static_cast<const T&>(source), commander);
      };
    return operations;
  }
};

#define ZMO_JOIN_(a, b) a##b
#define ZMO_JOIN(a, b) ZMO_JOIN_(a, b)

#define ZMO_DEFINE_WITH(Class, ...)                                                                \
  const ZmoMetaType* Class::StaticMeta() {                                                         \
    static constexpr ZmoClassInfo kInfo{__VA_ARGS__};                                              \
    constexpr bool kHasStoredObjects = (kInfo.flags & kZmoStoredBits) &&                           \
                                       !(kInfo.flags & kZmoBaseOnlyBit) &&                         \
                                       !std::is_abstract_v<Class>;                                 \
    static_assert(!kHasStoredObjects || ZmoAccess::kConstructible<Class>,                          \
                  "A stored class needs a default constructor");                                   \
    static_assert(!kHasStoredObjects || ZmoAccess::kCopyable<Class>,                               \
                  "A stored class must be copyable and assignable: see ZmoUntracked");             \
    static_assert(                                                                                 \
        kInfo.revision >= ZmoRevisions::kLimit || (kInfo.reads_older.bits >> kInfo.revision) == 0, \
        "A class reads only revisions older than its own");                                        \
    static const ZmoMetaType meta(#Class, kInfo, ZmoBase::StaticMeta(),                            \
                                  ZmoAccess::OperationsOf<Class>());                               \
    return &meta;                                                                                  \
  }                                                                                                \
  [[maybe_unused]] static const ZmoMetaType* const ZMO_JOIN(kRegisteredAtLoad, __COUNTER__) =      \
      Class::StaticMeta()

#define ZMO_DEFINE(Class, guid, ...) \
  ZMO_DEFINE_WITH(Class, .id = WyxGUID(guid) __VA_OPT__(, ) __VA_ARGS__)

#define ZMO_DEFINE_TRANSIENT(Class) ZMO_DEFINE_WITH(Class, .flags = kZmoTransient)
