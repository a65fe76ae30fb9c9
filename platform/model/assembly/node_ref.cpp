/*
 * Resolves a stored node reference only when asked: from the source definition to its component,
 * along the occurrence path, then by node id in the fragment of the component reached.
 */
#include "platform/model/assembly/node_ref.h"

#include "platform/model/assembly/occurrence.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSourceKey, "{C141C856-5F9D-4015-B1B7-D653E09F2F57}");

QoxNodeRef::QoxNodeRef(const ZmoRef<QoxComponentDef>& source, QoxPassiveOccPath path,
                       uint32_t node_id)
    : source_(source), path_(std::move(path)), node_id_(node_id) {}

ZmoRef<QoxNode> QoxNodeRef::TargetNode() const {
  ZmoRef<QoxComponent> holder = source_ ? source_.Peek()->GetComponent() : nullptr;
  // GetOccurrence gives nothing for the empty path, so that path must skip it and keep the
  // source's own component as holder.
  if (!path_.empty()) {
    const QoxOccurrencePtr occurrence = QoxOccurrenceUtil::GetOccurrence(holder, path_);
    holder = occurrence ? occurrence->GetComponent() : nullptr;
  }
  return holder ? holder.Peek()->GetFragment().Peek()->GetNode(node_id_) : nullptr;
}

void QoxNodeRef::Fields(ZmoFields& f) {
  f(source_);
  f(path_);
  f(node_id_);
}

void QoxSourceKey::Fields(ZmoFields& f) { f(node_); }
