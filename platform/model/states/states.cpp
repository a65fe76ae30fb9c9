// The small state classes, whose code is too little for a file each.
#include "platform/model/core/fragment.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/states/state_set.h"
#include "platform/model/states/transform.h"
#include "platform/storage/define_class.h"

// QoxState and QoxEnum have only protected constructors, so they exist only as bases of other
// states.
ZMO_DEFINE(QoxState, "{89CC1C74-49F0-430E-ADC2-AF66CC09B4D4}", .flags = kZmoBaseOnly);
ZMO_DEFINE(QoxEnum, "{24777E6F-74A7-4FD0-B09C-9D3E0E329C71}", .flags = kZmoBaseOnly);
ZMO_DEFINE(QoxOperationEnum, "{FCBAAE4B-6602-4EE8-849C-B655AC27F994}");
ZMO_DEFINE(QoxBool, "{AD9B0794-7258-49B9-BECB-6F4F209FA071}");
ZMO_DEFINE(QoxInt, "{E82867E8-BAA9-4D86-A69C-D60D21445404}");
ZMO_DEFINE(QoxString, "{F63D7ED1-15ED-4287-AA57-0B573EF8DC45}");
ZMO_DEFINE(QoxTransform, "{187D2246-2433-465D-A12F-CB5B9BD8824A}");
ZMO_DEFINE(QoxTransformSet, "{19600A96-B61A-44BB-BF27-C4800074705D}");
ZMO_DEFINE(QoxStateSet, "{3B58DC6C-9694-41B4-BF2F-6EACB3F60DD6}");

void QoxEnum::SetValue(int32_t value) { Edit(value_, value); }
void QoxEnum::PassValue(const ZmoRef<QoxState>& target, QoxPassValueDirection direction) const {
  QoxState::PassValue(target, direction);
  // The number goes to the target whichever the direction. A target that is null or not an enum is
  // left alone.
  if (const auto other = ZmoCast<QoxEnum>(target)) other->SetValue(value_);
}
void QoxEnum::Fields(ZmoFields& f) { f(value_); }

void QoxBool::SetValue(bool value) { Edit(value_, value); }
void QoxBool::Fields(ZmoFields& f) { f(value_); }

void QoxInt::SetValue(int32_t value) { Edit(value_, value); }
void QoxInt::Fields(ZmoFields& f) { f(value_); }

void QoxString::SetValue(const std::wstring& value) { Edit(value_, value); }
void QoxString::Fields(ZmoFields& f) { f(value_); }

void QoxTransform::SetTransform(const ZuGeMatrix3d& matrix) { Edit(matrix_, matrix); }
void QoxTransform::SetMirror(bool mirror) { Edit(mirror_, mirror); }

void QoxTransform::Fields(ZmoFields& f) {
  f(matrix_);
  f(mirror_);
}

// Lists compare element by element, so the same members in another order count as an edit.
void QoxStateSet::SetMembers(QoxStates members) { Edit(members_, members); }

// Unlike the collector's Add, this does not look for the member first, and it marks the set every
// time.
void QoxStateSet::Add(const ZmoRef<QoxState>& member) {
  members_.push_back(member);
  MarkEdited();
}

void QoxStateSet::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.AddAll(members_);
}

void QoxStateSet::PreDeleteNotify(QoxNodeSet& doomed) {
  const auto& fragment = GetFragment();
  // Without a fragment there is no graph in which to look for collectors.
  if (!fragment) return;
  // A collector is a state too, so it may precede this set merely as one of its members. The
  // StateSet check dooms only those that feed this set.
  for (const auto& collector :
       fragment.Peek()->GetImmediateKindOfPredecessors<QoxStateCollector>(this))
    if (collector.Peek()->StateSet() == this) doomed.Add(collector);
}

WyxResult QoxStateSet::PostRestore(ZmoMetaContext&) {
  WyxSequentialSet<ZmoRef<QoxStateSet>> inner;
  inner.AddAll(GetMembersOf<QoxStateSet>());
  // The list grows while it is walked, hence the index. Each set enters once, so the walk ends
  // even when sets form a ring. If A lists B and B lists A, restoring A starts with B, then adds
  // A, and the check below fails the restore.
  for (size_t next = 0; next < inner.size(); ++next)
    inner.AddAll(inner[next].Peek()->GetMembersOf<QoxStateSet>());
  return inner.Contains(this) ? Wyx::Failure(L"A selection is a member of itself.") : WyxResult();
}

void QoxStateSet::Fields(ZmoFields& f) { f(static_cast<QoxStates::vector&>(members_)); }
