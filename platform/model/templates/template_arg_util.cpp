/*
 * Judges a node by its class alone, so two nodes of one class get the same answer whatever they
 * hold.
 */
#include "platform/model/templates/template_arg_util.h"

#include "platform/model/states/state_collector.h"
#include "platform/storage/meta_type.h"

bool QoxTemplateArgUtil::IsValidInputType(const ZmoRef<QoxNode>& node) {
  if (!ZmoCast<QoxState>(node) || ZmoCast<QoxStateCollector>(node)) return false;
  const ZmoMetaType* type = Zmo::MetaTypeOf(node);
  return !type->IsTransient() && type->CanConstruct();
}
