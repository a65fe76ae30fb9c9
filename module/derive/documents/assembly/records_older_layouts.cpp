// How older releases stored the per-occurrence records of a derived assembly.
#include "module/derive/documents/assembly/legacy_occurrence_records.h"

#include <map>
#include <string>

#include "module/derive/documents/assembly/da_revisions.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/storage/fields.h"

namespace {

using namespace QoxDARevision;

// The oldest records kept the boolean type and the scope in the low byte.
void ConvertOldBoolean(QoxDerivedBooleanOp& op) {
  // The low four bits are the type, and the next four move up by four to become the scope. For
  // example, 0x21 gives type 0x1 and scope 0x200. Bits above the low byte are dropped, and the
  // style becomes kSingleBodyStyle.
  const uint16_t value = op.GetValue();
  op.SetValue(value & 0xF, static_cast<uint16_t>((value & 0xF0) << 4),
              QoxDerivedBooleanOp::kSingleBodyStyle);
}

// Keys whose node the oldest records found relative to the occurrence are found from the source
// of the derive instead.
void FindFromSource(const QoxDerivedInfoPerOcc::NodeIds& ids,
                    const ZmoRef<QoxComponentDef>& source) {
  // A path of one level or none is rebuilt on the source with the same path and node id; a path of
  // two or more levels is left as it is.
  constexpr size_t kLevelsRelativeToOccurrence = 1;
  for (const auto& [key, id] : ids) {
    if (!key) continue;
    const QoxNodeRef& node = key.Peek()->NodeRef();
    if (node.GetPath().size() <= kLevelsRelativeToOccurrence)
      key.Get()->SetNodeRef(QoxNodeRef(source, node.GetPath(), node.GetNodeId()));
  }
}

}  // namespace

// Reads in the stored order, so each field must be consumed even when nothing keeps it; a skipped
// one would shift all that follows.
void QoxDerivedOccInfo::OlderFields(ZmoFields& f) {
  const uint16_t revision = f.Revision();
  if (revision < kOccInfoOccurrence) {
    // Before this revision one reference stood where the source root and path are now. It is read
    // and discarded, leaving both members at their defaults.
    f.Dropped<ZmoRef<>>();
  } else {
    f(source_root);
    f(path);
  }
  f(transform);
  f(boolean_op);
  f(occ_feature);
  // Must follow the read of boolean_op, because it rewrites the value in place.
  if (revision < kOccInfoBooleanByStyle) ConvertOldBoolean(boolean_op);
  // Only these two revisions stored a colour in the record. The later one puts the override flag
  // ahead of the name, so the flag must be read first.
  if (revision == kOccInfoColor || revision == kOccInfoColorOverride) {
    QoxDerivedOccInfoPacket& color = *QoxDerivedOccInfoPacket::get(this, true);
    if (revision == kOccInfoColorOverride) f(color.ColorIsOverride);
    f(color.ColorName);
  }
}

WyxResult QoxDerivedOccInfo::PostRestoreMigrate(ZmoMetaContext&) {
  // The copier has taken the colour by now.
  Zmo::DestroyPacket(QoxDerivedOccInfoPacket::get(this, false));
  failed_flag = 0;
  return {};
}

// The first two maps and the fields after the dropped map are common to these layouts; the
// revision tests admit the rest from the revision that introduced them.
void QoxDerivedInfoPerOcc::OlderFields(ZmoFields& f) {
  const uint16_t revision = f.Revision();
  f(object_node_ids);
  f(sketch2d_node_ids);
  if (revision >= kInfoPerOcc3dSketches) f(sketch3d_node_ids);
  if (revision >= kInfoPerOccDroppedMap) f.Dropped<std::map<ZmoRef<>, uint32_t>>();
  f(derived_collector);
  f(occ_collector);
  f(flags);
  if (revision >= kInfoPerOccTransform) f(transform);
}

WyxResult QoxDerivedInfoPerOcc::PostRestoreMigrate(ZmoMetaContext& context) {
  // Records from this revision on already hold node references in the present form, and converting
  // them again could redirect them.
  if (context.Revision() >= kInfoPerOccNodeRefsOfOccurrence) return {};
  const ZmoRef<QoxComponentDef> source =
      derived_collector ? derived_collector.Peek()->GetCompDef() : nullptr;
  // Without a source definition that has an instance there is nothing to anchor the references to,
  // so they stay as loaded and the restore still succeeds.
  if (!source || !source.Peek()->GetNlxInstance()) return {};
  for (const NodeIds* ids : {&object_node_ids, &sketch2d_node_ids, &sketch3d_node_ids})
    FindFromSource(*ids, source);
  return {};
}
