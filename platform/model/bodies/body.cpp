/*
 * Ties kernel bodies to a lasting node through the node id that each of them carries. ClaimEntries
 * writes this node's id and partition onto the bodies it holds, and Holds reads the id back before
 * a body is deleted, so one that another node has claimed since is spared. Code that puts kernel
 * bodies into the entries, or changes the node's id or persistence, must therefore claim them
 * again.
 */
#include "platform/model/bodies/body.h"

#include "platform/base/resources.h"
#include "platform/kernel/body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBody, "{9CAA4D24-CE65-4ADB-AF94-0DD43BD15D36}", .revision = 1, .reads_older = {0});
ZMO_DEFINE(QoxMultiBody, "{7B712EDE-3DCF-4437-A586-A761FEF0D1F6}");

namespace {

constexpr WyxStringResource kSolidStem(0x60010010);
constexpr WyxStringResource kSurfaceStem(0x60010011);

}  // namespace

QoxBody::QoxBody(const ZmoRef<QoxFragment>& fragment, Gyx::BodyType type)
    : QoxState(fragment), type_(type) {
  // Default labels go by this flag and not by the type, and SetType does not change it.
  if (type == Gyx::BodyType::kSurface) SetFlag(kQoxWorkSurfaceFlag);
}

ObxBODY QoxBody::GetModelerBody() const {
  for (const Entry& entry : entries_)
    if (entry.body) return entry.body;
  return {};
}

std::vector<ObxBODY> QoxBody::GetModelerBodies() const {
  std::vector<ObxBODY> bodies;
  for (const Entry& entry : entries_)
    if (entry.body) bodies.push_back(entry.body);
  return bodies;
}

void QoxBody::SetModelerBody(const ObxBODY& body) {
  // Clearing a body that has no entries is no edit, so it returns before MarkEdited.
  if (!body && entries_.empty()) return;
  for (const Entry& entry : std::exchange(entries_, {}))
    if (entry.body != body && Holds(entry.body)) obx::delete_entity(entry.body);
  if (body) entries_.push_back({body});
  ClaimEntries();
  MarkEdited();
}

void QoxBody::PutBackModelerBody(const ObxBODY& body) {
  for (const Entry& entry : std::exchange(entries_, {}))
    if (entry.body != body && Holds(entry.body)) obx::delete_entity(entry.body);
  if (body) entries_.push_back({body});
  ClaimEntries();
}

ObxBODY QoxBody::ReleaseModelerBody() {
  const ObxBODY body = GetModelerBody();
  if (!body) return {};
  // Only the first kernel body is given up; a composite keeps its others.
  std::erase_if(entries_, [&](const Entry& entry) { return entry.body == body; });
  obx::set_node_id(body, 0);
  MarkEdited();
  return body;
}

// A kernel body that was handed to another node belongs to that one.
bool QoxBody::Holds(const ObxBODY& body) const { return obx::find_node_id(body) == GetNodeId(); }

void QoxBody::ClaimEntries() const {
  for (const ObxBODY& body : GetModelerBodies()) {
    obx::set_partition(body, IsPersistent() ? obx::PartitionOfZmoSegmented(this) : ObxPartition());
    obx::set_node_id(body, GetNodeId());
  }
}

void QoxBody::SetPersistent(bool persistent) {
  if (persistent == IsPersistent()) return;
  persistent ? UnsetFlag(kNotPersistentFlag) : SetFlag(kNotPersistentFlag);
  // The partition depends on the flag that has just changed.
  ClaimEntries();
}

void QoxBody::MakeDefaultBrowserLabel() {
  MakeNumberedLabel(IsFlagOn(kQoxWorkSurfaceFlag) ? kSurfaceStem : kSolidStem);
}

bool QoxBody::TakeNumberedLabel(uint32_t number) {
  const auto fragment = GetFragment();
  if (!fragment || number == 0) return false;
  const std::wstring stem = IsFlagOn(kQoxWorkSurfaceFlag) ? kSurfaceStem : kSolidStem;
  const std::wstring label = stem + std::to_wstring(number);
  // The fragment's index answers at once for a label that nothing has, as every derived body's
  // first label is; only a label in use asks whether a body holds it.
  if (QoxBrowserUtil::DoesBrowserLabelExist(fragment, label))
    for (const auto& other : fragment->GetNodesOf<QoxBody>())
      if (other != this && other.Peek()->GetBrowserLabel() == label) return false;
  SetBrowserLabel(label);
  fragment->ReserveCounter(stem, number);
  return true;
}

void QoxBody::BeforeDestroy() {
  // Deletes only those kernel bodies that still carry this node's id.
  Clear();
  QoxState::BeforeDestroy();
}

void QoxBody::Entry::Fields(ZmoFields& f) {
  f(body);
  f(id);
}

void QoxBody::Fields(ZmoFields& f) {
  f(type_);
  f(use_, Since{1});  // older bodies were all of the model
  f(is_result_, NotCloned{});
  // A body that is not persistent passes an empty list instead of its entries, so the sequence of
  // fields is the same either way.
  std::vector<Entry> none;
  f(IsPersistent() ? entries_ : none);
}

void QoxBody::FixPtrs(ZmoMetaContext&) { ClaimEntries(); }

WyxResult QoxBody::PostClone(const QoxBody&, ZmoCloneCommander&) {
  ClaimEntries();
  return {};
}

// Adds to the bodies already held, whereas SetModelerBody replaces them all. A null body is
// ignored.
void QoxMultiBody::AddModelerBody(const ObxBODY& body, uint32_t id) {
  if (!body) return;
  entries_.push_back({body, id});
  ClaimEntries();
  MarkEdited();
}

std::vector<uint32_t> QoxMultiBody::GetWrapperNodeIds() const {
  std::vector<uint32_t> ids;
  for (const Entry& entry : entries_)
    if (entry.body) ids.push_back(entry.id);
  return ids;
}
