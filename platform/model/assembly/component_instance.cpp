/*
 * A node that stands for one placed copy of a component: it holds the shared definition, its
 * number among the copies, and its position.
 */
#include "platform/model/assembly/component_instance.h"

#include <limits>

#include "platform/base/paths.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxComponentInstance, "{B17CE103-E860-4D79-85E5-9431E5777BF1}");

// The definition must not be null, since the node joins the definition's fragment.
QoxComponentInstance::QoxComponentInstance(const ZmoRef<QoxComponentDef>& definition,
                                           uint32_t index, const ZuGeMatrix3d& position)
    : QoxNode(definition.Peek()->GetFragment()),
      definition_(definition),
      index_(index),
      position_(position) {}

ZmoRef<QoxComponent> QoxComponentInstance::GetComponent() const {
  return definition_ ? definition_.Peek()->GetComponent() : nullptr;
}

// Setting an equal position does not count as an edit.
void QoxComponentInstance::SetPosition(const ZuGeMatrix3d& position) {
  if (position == position_) return;
  position_ = position;
  MarkEdited();
}

// An instance without a place in the browser sorts after those that have one.
size_t QoxComponentInstance::OrderId() const {
  return QoxBrowserUtil::PositionOf(this).value_or(std::numeric_limits<size_t>::max());
}

// This dependency is what keeps QoxAssembly::Remove from destroying a definition still in use.
void QoxComponentInstance::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(definition_);
}

// The third copy from bolt.prt is labelled bolt:3, or Component:3 when there is no file path.
void QoxComponentInstance::MakeDefaultBrowserLabel() {
  const std::wstring file = definition_.Peek()->GetNlxInstance().Peek()->PathLoc().FilePath();
  const std::wstring stem =
      file.empty() ? L"Component" : Wyx::FromFilePath(Wyx::ToFilePath(file).stem());
  SetBrowserLabel(stem + L':' + std::to_wstring(index_));
}

void QoxComponentInstance::Fields(ZmoFields& f) {
  f(definition_);
  f(index_);
  f(position_);
  f(is_weld_bead_);
}
