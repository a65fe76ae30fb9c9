/*
 * Builds and updates the browser labels of derived objects. An occurrence label is put together
 * level by level along the occurrence path, while a body label joins the name of the source body
 * and that of the derive with "::". The functions that write labels first check that the node
 * carries a browser info attribute and that its present label really has to go, so that names
 * which still fit survive a recompute.
 */
#include "module/derive/documents/derived_labels.h"

#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/bodies/body.h"
#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/documents/part.h"
#include "platform/storage/database.h"

namespace QoxDerivedUtil {
namespace {

constexpr const wchar_t* kLevelSeparator = L"::";

// The caller has checked that the instance has a component. A weld bead gives its bare name; other
// levels give file name and instance index, such as "Bracket.qzk:2".
std::wstring LabelOfLevel(const QoxComponentInstance& instance) {
  if (instance.IsWeldbead()) return instance.GetName();
  const auto location = Zmo::DatabasePathLocationOf(instance.GetComponent());
  // Without a known location a default one stands in, so the level still gets its colon and index.
  return location.value_or(WyxPathLocation()).DisplayName() + L':' +
         std::to_wstring(instance.GetInstanceIndex());
}

}  // namespace

std::wstring GetOccurrenceLabel(const QoxOccurrencePtr& occurrence,
                                const ZmoRef<QoxDerivedCopier>& copier) {
  if (!occurrence)
    return copier ? QoxBrowserUtil::GetLabel(copier.Peek()->GetDerivedCollector()) : std::wstring();

  std::wstring label;
  for (const auto& instance : occurrence->GetPath()) {
    // The first level that cannot be resolved ends the label. What was gathered before it is kept,
    // so the result is empty if that is the very first level.
    if (!instance || !instance.Peek()->GetComponent()) break;
    if (!label.empty()) label += kLevelSeparator;
    label += LabelOfLevel(*instance.Peek());
  }
  return label;
}

void SyncBrowserLabels(const ZmoRef<QoxNode>& source, const ZmoRef<QoxNode>& target) {
  if (!QoxBrowserInfoAttribute::Of(source) || !QoxBrowserInfoAttribute::Of(target)) return;
  const std::wstring wanted = source.Peek()->GetBrowserLabel();
  const std::wstring present = QoxBrowserUtil::GetLabel(target);
  // With "Sketch1" wanted, "Sketch1_2" counts as the same label and stays, while "Sketch10" is
  // replaced. Without this test a numbered label would be renamed at each sync.
  if (present == wanted || present.starts_with(wanted + L'_')) return;
  target->SetBrowserLabel(QoxBrowserUtil::MakeUniqueLabel(target->GetFragment(), wanted));
  if (const auto part = ZmoCast<QoxPart>(target->GetFragment()->GetContainer()))
    part->GetStopNode()->MarkEdited();
}

std::wstring GetDefaultBodyLabel(const ZmoRef<QoxBody>& body) {
  if (!body) return L"DerivedBody";
  if (std::wstring own = body.Peek()->GetBrowserLabel(); !own.empty()) return own;
  return body.Peek()->GetType() == Gyx::BodyType::kSolid ? L"Solid Body" : L"Surface Body";
}

// Does nothing without a collector. The label is rewritten either because the collector asks for
// it or because the present one names another body.
void SetDerivedBodyLabel(const ZmoRef<QoxBody>& source_body, const ZmoRef<QoxNode>& node,
                         const ZmoRef<QoxDerivedCollector>& collector) {
  if (!collector || !QoxBrowserInfoAttribute::Of(node)) return;
  // A pending copy request goes before a refresh request. If neither is set, this falls to the
  // refresh request, which the test further down then finds unset.
  const auto request = collector->DoCopyLabelFlag(QoxDerivedCollector::kCopyLabels)
                           ? QoxDerivedCollector::kCopyLabels
                           : QoxDerivedCollector::kRefreshLabels;
  const std::wstring prefix = GetDefaultBodyLabel(source_body) + kLevelSeparator;
  const std::wstring present = QoxBrowserUtil::GetLabel(node);
  // With the prefix "Solid Body::", the label "Lid::Derive1" names another body and is replaced.
  // "Solid Body::Derive1" is kept, and so is "Housing", which has no separator and so is not of
  // this form.
  const bool names_another_body =
      present.find(kLevelSeparator) != present.npos && !present.starts_with(prefix);
  if (!collector->DoCopyLabelFlag(request) && !names_another_body) return;

  // The node's own label is no obstacle.
  node->SetBrowserLabel({});
  node->SetBrowserLabel(
      QoxBrowserUtil::FirstFreeLabel(node->GetFragment(), prefix + collector->GetLabel()));
  // Clears just the request that was served: if both were set, the refresh request is left for a
  // later call.
  collector->ClearCopyLabelFlag(request);
}

}  // namespace QoxDerivedUtil
