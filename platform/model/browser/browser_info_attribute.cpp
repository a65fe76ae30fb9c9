/*
 * Keeps a node's label and tree links in an attribute on the node. Of only looks that attribute up
 * and never creates it, so queries leave a node without one as it was.
 */
#include "platform/model/browser/browser_info_attribute.h"

#include "platform/model/core/node.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBrowserInfoAttribute, "{2F00F81C-708F-4F2C-90A2-97CC1910E609}");

QoxBrowserInfoAttribute::QoxBrowserInfoAttribute(const ZmoRef<QoxNode>& owner)
    : QoxAttribute(owner) {}

const QoxBrowserInfoAttribute* QoxBrowserInfoAttribute::Of(const ZmoRef<QoxNode>& node) {
  return node ? node.Peek()->FindAttribute<QoxBrowserInfoAttribute>().Peek() : nullptr;
}

// A clone has the label, but no place yet.
void QoxBrowserInfoAttribute::Fields(ZmoFields& f) {
  f(label_);
  f(parents_, NotCloned{});
  f(children_, NotCloned{});
  f(top_level_, NotCloned{});
  f(hidden_, NotCloned{});
}
