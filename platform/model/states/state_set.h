// A state that lists other states, and depends on them.
#pragma once

#include "platform/model/states/state.h"

class QoxStateSet : public QoxState {
  ZMO_CLASS(QoxStateSet, QoxState);

 public:
  explicit QoxStateSet(const ZmoRef<QoxFragment>& fragment, QoxStates members = {})
      : QoxState(fragment), members_(std::move(members)) {}

  // A member that has been deleted reads null.
  const QoxStates& GetMembers() const { return members_; }
  // The live members that are a T.
  template <typename T>
  std::vector<ZmoRef<T>> GetMembersOf() const {
    std::vector<ZmoRef<T>> found;
    for (const auto& member : members_)
      if (auto typed = ZmoCast<T>(member)) found.push_back(std::move(typed));
    return found;
  }
  void SetMembers(QoxStates members);
  virtual void Add(const ZmoRef<QoxState>& member);

  bool IsNull() const override { return members_.empty(); }
  void GetDependencies(QoxDependencies& dependencies) const override;
  // What collects its members goes with it.
  void PreDeleteNotify(QoxNodeSet& doomed) override;

 protected:
  QoxStateSet() = default;

 private:
  void Fields(ZmoFields& f);
  WyxResult PostRestore(ZmoMetaContext& context);

  QoxStates members_;
};
