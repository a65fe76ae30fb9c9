// What the migrators of old derived assemblies ask of the objects that their contexts hold.
#pragma once

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "platform/model/core/fragment.h"
#include "platform/storage/migrator.h"

namespace TvxDAMigration {

// Calls `action` with every object of the context that is a T; nothing for a null context. A part
// may hold several old derives, and each is upgraded alike.
template <typename T, typename Action>
void ForEachOf(const ZmoSegmentMigrationContextZmoRef* context, Action action) {
  for (size_t i = 0; context && i < context->Objects(); ++i)
    if (auto object = ZmoCast<T>(context->Object(i))) action(object);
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
