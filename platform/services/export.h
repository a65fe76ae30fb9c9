// The objects that a document shares with those derived from it, and who relies on which.
//
// Exporting marks a node in its own document; binding records, in the link of another document,
// that it uses the node. A binding also counts as an export until the node is withdrawn, so a
// source need not be saved again merely because something was derived from it.
#pragma once

#include "platform/services/service.h"

class NlxInstance;
class QoxComponent;
class QoxNode;

class SvxExport : public SvxStaticService<SvxExport> {
 public:
  static constexpr WyxGUID kId{"{BBA60CA8-6DB9-450E-8F48-BCE9089D13F3}"};

  virtual bool IsShared(const ZmoRef<QoxNode>& node) const = 0;
  virtual void Export(const ZmoRef<QoxNode>& node) = 0;
  // Documents that are bound to the node lose it, and are told.
  virtual void Withdraw(const ZmoRef<QoxNode>& node) = 0;

  // Binding a node that is not shared, or binding twice, does nothing.
  virtual void Bind(const ZmoRef<QoxNode>& node, const ZmoRef<NlxInstance>& instance) = 0;
  virtual void Unbind(const ZmoRef<QoxNode>& node, const ZmoRef<NlxInstance>& instance) = 0;

  // The same for a component as a whole. Binding exports it.
  virtual bool IsComponentShared(const ZmoRef<QoxComponent>& component) const = 0;
  virtual void BindComponent(const ZmoRef<QoxComponent>& component,
                             const ZmoRef<NlxInstance>& instance) = 0;
};
