/*
 * Ties a node to the fragment that holds it. The fragment keeps the set of edited nodes and the
 * label counters, so a node without one skips that work. Edits and changes of direct suppression
 * go into the fragment, and IsEdited and IsBehind read them back. Construction and cloning add the
 * node, and destruction takes it out.
 */
#include "platform/model/core/node.h"

#include <algorithm>

#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/documents/part.h"
#include "platform/storage/clone_commander.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxNode, "{C7500D57-8833-42C4-AB6F-8178D6E0F266}", .flags = kZmoBaseOnly);

void QoxNodeSet::Fields(ZmoFields& f) { f(static_cast<WyxSequentialSet&>(*this)); }

QoxNode::QoxNode(const ZmoRef<QoxFragment>& fragment) : fragment_(fragment) {
  if (fragment) fragment->Add(*this);
}

void QoxNode::ClearEdited() {
  if (fragment_) fragment_->edited_.erase(this);
}

void QoxNode::MarkEdited() {
  if (fragment_) fragment_->NoteEdited(this);
}

bool QoxNode::IsEdited() const { return fragment_ && fragment_.Peek()->edited_.contains(this); }

bool QoxNode::IsBehind() const {
  // With nothing edited in the fragment the answer is known, which saves gathering all
  // dependencies.
  if (!fragment_ || fragment_.Peek()->edited_.empty()) return false;
  return IsEdited() ||
         std::ranges::any_of(fragment_.Peek()->GetAllDependencies(this),
                             [](const auto& node) { return node.Peek()->IsEdited(); });
}

void QoxNode::SetDirectlySuppressed() {
  // The exchange returns the old value, so suppressing a node that is already suppressed does not
  // mark it edited again.
  if (!std::exchange(directly_suppressed_, true)) MarkEdited();
}

void QoxNode::SetUnsuppressed() {
  // Indirect suppression is left as it is, so IsUnsuppressed can still be false afterwards.
  if (std::exchange(directly_suppressed_, false)) MarkEdited();
}

FqxNameTable* QoxNode::GetContainerNameTable() const {
  const auto component = fragment_ ? fragment_.Peek()->GetContainer() : nullptr;
  return component ? &component.Peek()->GetNameTable() : nullptr;
}

std::wstring QoxNode::GetBrowserLabel() const { return QoxBrowserUtil::GetLabel(this); }

void QoxNode::SetBrowserLabel(const std::wstring& label) { QoxBrowserUtil::SetLabel(this, label); }

bool QoxNode::IsBrowserVisible() const { return QoxBrowserUtil::IsInBrowser(this); }

void QoxNode::MakeNumberedLabel(const std::wstring& stem) {
  if (fragment_) SetBrowserLabel(stem + std::to_wstring(fragment_->NextCounter(stem)));
}

void QoxNode::Dump_Attributes(ZmoDumpAttrs& attributes) const { attributes.AddAttr("NodeId", id_); }

void QoxNode::BeforeDestroy() {
  if (fragment_) {
    const QoxPart* part = ZmoCast<QoxPart>(fragment_.Peek()->GetContainer()).Peek();
    // StepPast works from the node's place in the browser, so it runs before the node is taken out
    // of the browser and the fragment.
    if (part && part->GetStopNode()) part->GetStopNode()->StepPast(this);
    QoxBrowserUtil::RemoveFromBrowser(this);
    fragment_->Remove(*this);
  }
  QoxObject::BeforeDestroy();
}

void QoxNode::Fields(ZmoFields& f) {
  f(fragment_);
  // Neither id is carried over to a clone.
  f(id_, NotCloned{});
  f(chrono_id_, NotCloned{});
  f(directly_suppressed_);
  f(indirectly_suppressed_);
  f(visible_);
  f(scene_visible_);
}

WyxResult QoxNode::PostClone(const QoxNode&, ZmoCloneCommander&) {
  // Fields brings over only the reference to the fragment; this call makes the fragment take in
  // the clone.
  if (fragment_) fragment_->Add(*this);
  return {};
}
