// Which of two merging faces keeps its name, and a record of the names that were merged away.
#pragma once

#include <utility>
#include <vector>

#include "platform/kernel/tagging.h"
#include "platform/naming/name.h"

class FqxFaceMergeRegister {
 public:
  void Add(const FqxName& survivor, const FqxName& lost);
  // Pairs of (survivor, lost), in the order of merging.
  const std::vector<std::pair<FqxName, FqxName>>& Merges() const { return merges_; }
  void Fields(ZmoFields& f);

 private:
  std::vector<std::pair<FqxName, FqxName>> merges_;
};

using FqxFaceMergeData = FqxFaceMergeRegister;

namespace FqxNameUtil {

// While a register is installed, every merge of named faces is added to it. Null installs none.
void SetFaceMergeRegister(FqxFaceMergeRegister* merges);
FqxFaceMergeRegister* GetFaceMergeRegister();
// All that merged into the named face, directly or through others.
std::vector<FqxName> GetMergedFaceNames(const FqxFaceMergeData& merges, const FqxName& name);

inline void SetFaceMergeFaceOrderOperator(const ObxFaceMergeOrder* order) {
  obx::set_face_merge_order(order);
}
inline const ObxFaceMergeOrder* GetFaceMergeFaceOrderOperator() {
  return obx::get_face_merge_order();
}

}  // namespace FqxNameUtil

// Each installs its argument for the scope, then puts the previous one back.
class FqxFaceMergeRegisterScope {
 public:
  explicit FqxFaceMergeRegisterScope(FqxFaceMergeRegister* merges) {
    FqxNameUtil::SetFaceMergeRegister(merges);
  }
  FqxFaceMergeRegisterScope(const FqxFaceMergeRegisterScope&) = delete;
  ~FqxFaceMergeRegisterScope() { FqxNameUtil::SetFaceMergeRegister(previous_); }

 private:
  FqxFaceMergeRegister* previous_ = FqxNameUtil::GetFaceMergeRegister();
};

class FqxFaceMergeOrderScope {
 public:
  explicit FqxFaceMergeOrderScope(const ObxFaceMergeOrder& order) {
    obx::set_face_merge_order(&order);
  }
  FqxFaceMergeOrderScope(const FqxFaceMergeOrderScope&) = delete;
  ~FqxFaceMergeOrderScope() { obx::set_face_merge_order(previous_); }

 private:
  const ObxFaceMergeOrder* previous_ = obx::get_face_merge_order();
};
