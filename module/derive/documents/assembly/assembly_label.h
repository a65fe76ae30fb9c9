// The numbered label that hides the name of a derived assembly's source behind its rename prefix:
// "Assembly1", "Assembly2"... Numbers run up to the last that a label may carry, and never wrap.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/result.h"
#include "platform/storage/ref.h"

class QoxFragment;

namespace TvxAssemblyLabel {

inline constexpr uint32_t kFirstNumber = 1;
inline constexpr uint32_t kLastNumber = 0x7FFFFFFF;

std::wstring WithNumber(uint32_t number);

// The label with the smallest number from `first` on that is `current` or that no node of the
// fragment bears; an error, naming the last label, when every number up to the last is taken.
WyxResult Find(const ZmoRef<QoxFragment>& fragment, const std::wstring& current,
               std::wstring& label, uint32_t first = kFirstNumber);

}  // namespace TvxAssemblyLabel
