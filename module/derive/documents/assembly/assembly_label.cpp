#include "module/derive/documents/assembly/assembly_label.h"

#include "module/resources/message_ids.h"
#include "platform/base/resources.h"
#include "platform/model/browser/browser_util.h"

namespace {

constexpr WyxStringResource kNamelessAssembly(TvxMessage::kNamelessAssemblyName);
constexpr char kSource[] = "Derived/DerivedAssembly";

}  // namespace

namespace TvxAssemblyLabel {

std::wstring WithNumber(uint32_t number) {
  return kNamelessAssembly.Text() + std::to_wstring(number);
}

WyxResult Find(const ZmoRef<QoxFragment>& fragment, const std::wstring& current,
               std::wstring& label, uint32_t first) {
  // Counted in 64 bits, so that the last number ends the search instead of wrapping round to 0.
  for (uint64_t number = first; number <= kLastNumber; ++number) {
    label = WithNumber(static_cast<uint32_t>(number));
    if (label == current || !QoxBrowserUtil::DoesBrowserLabelExist(fragment, label)) return {};
  }
  label.clear();
  return WyxResult::PostResultN(TvxMessage::kNoAssemblyLabelLeft, kSource,
                                {WithNumber(kLastNumber)});
}

}  // namespace TvxAssemblyLabel
