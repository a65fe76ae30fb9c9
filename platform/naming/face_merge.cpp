/*
 * Holds the installed register, which it doesn't own, in one global pointer, and follows recorded
 * merges from a survivor to all it absorbed.
 */
#include "platform/naming/face_merge.h"

#include "platform/base/sequential_set.h"
#include "platform/storage/fields.h"

namespace {

FqxFaceMergeRegister* installed_register = nullptr;

}  // namespace

void FqxFaceMergeRegister::Add(const FqxName& survivor, const FqxName& lost) {
  merges_.emplace_back(survivor, lost);
}

void FqxFaceMergeRegister::Fields(ZmoFields& f) { f(merges_); }

namespace FqxNameUtil {

void SetFaceMergeRegister(FqxFaceMergeRegister* merges) { installed_register = merges; }

FqxFaceMergeRegister* GetFaceMergeRegister() { return installed_register; }

std::vector<FqxName> GetMergedFaceNames(const FqxFaceMergeData& merges, const FqxName& name) {
  WyxSequentialSet<FqxName> found{name.Base()};
  // The set grows during the loop, hence the index. With merges (A, B) and (B, C), asking for A
  // finds B, then C; A itself is skipped at the end.
  for (size_t i = 0; i < found.size(); ++i)
    for (const auto& [survivor, lost] : merges.Merges())
      if (survivor == found[i]) found.Add(lost);
  return {found.begin() + 1, found.end()};
}

}  // namespace FqxNameUtil
