#include "module/derive/documents/part/dp_rearch_packet.h"

#include "module/derive/documents/upgrade/packet_of.h"

#include "module/storage/meta_type_library.h"
#include "platform/model/families/family_table.h"

TVQO_DEFINE(QoxDerivedSketchInfo, "{7E0F1A52-3C9D-4B17-A6E2-5D18B0C4F391}");

void QoxDerivedSketchInfo::Fields(ZmoFields& f) {
  f(sketch_);
  f(sketch_type_);
  f(source_check_sum_);
}

QoxDPRearchPacket* QoxDPRearchPacket::get(const ZmoRefBase& owner, bool create) {
  return QoxPacketOf<QoxDPRearchPacket>(owner, create);
}

QoxDPRearchPacket::~QoxDPRearchPacket() {
  // Those that the rebuild bound are gone already; a rebuild that stopped early left the others.
  for (const auto& [source, info] : SrcSketchInfos)
    if (info) Zmo::Destroy(info);
  for (const auto& [id, info] : SketchInfos)
    if (info) Zmo::Destroy(info);
}
