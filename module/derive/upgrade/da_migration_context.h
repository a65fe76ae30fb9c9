// What the migrators of old derived assemblies ask of the objects that their contexts hold.
#pragma once

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "platform/model/core/fragment.h"
#include "platform/storage/migrator.h"

namespace TvxDAMigration {

// The first object of the context that is a T; null for a null context and for none.
template <typename T>
ZmoRef<T> FirstOf(const ZmoSegmentMigrationContextZmoRef* context) {
  if (!context) return nullptr;
  for (size_t i = 0; i < context->Objects(); ++i)
    if (auto object = ZmoCast<T>(context->Object(i))) return object;
  return nullptr;
}

// The collector's copier, or else the first copier that it depends on.
inline ZmoRef<QoxDerivedAssemblyCopier> CopierOf(const ZmoRef<QoxDerivedAssembly>& assembly) {
  if (!assembly) return nullptr;
  if (auto copier = assembly->GetDerivedAssemblyCopier()) return copier;
  const ZmoRef<QoxFragment>& fragment = assembly->GetFragment();
  if (!fragment) return nullptr;
  const QoxNodeSet dependencies = fragment->GetImmediateDependencies(assembly);
  for (const auto& node : dependencies.Elements())
    if (auto copier = ZmoCast<QoxDerivedAssemblyCopier>(node)) return copier;
  return nullptr;
}

inline QoxDARearchPacket* PacketOf(const ZmoRef<QoxDerivedAssemblyCopier>& copier) {
  return copier ? QoxDARearchPacket::get(copier.Peek(), false) : nullptr;
}

}  // namespace TvxDAMigration
