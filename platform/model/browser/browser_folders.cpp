/*
 * Registers two folder classes and lists the link flags that one of them stores.
 */
#include "platform/model/browser/browser_folders.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxClientFeature, "{81122B22-D123-43E4-AF62-8C4F31168214}");
ZMO_DEFINE(QoxVelormCollector, "{CFC17155-EFD4-45B2-90E9-5183AD249669}");

void QoxVelormCollector::Fields(ZmoFields& f) {
  f(link_broken_);
  f(link_suppressed_);
}
