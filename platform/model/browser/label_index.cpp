/*
 * Counts labels as written and case-folded, and files the numbers at their ends under the stems
 * before them. Add and Remove run the same splitting over a label, so that what one enters the
 * other finds again.
 */
#include "platform/model/browser/label_index.h"

#include <cwchar>
#include <cwctype>
#include <limits>

namespace {

std::wstring Folded(std::wstring text) {
  for (wchar_t& c : text) c = std::towlower(c);
  return text;
}

void Uncount(std::unordered_map<std::wstring, size_t>& counts, const std::wstring& key) {
  const auto entry = counts.find(key);
  // An entry goes when its count reaches 0, because the lookups test whether a key is there and
  // not its count.
  if (entry != counts.end() && --entry->second == 0) counts.erase(entry);
}

// Calls `visit(stem, n)` for each way in which `label` reads as a stem, "_" and a positive number.
template <typename Visitor>
void ForEachSuffix(const std::wstring& label, Visitor visit) {
  // wcstoll answers the largest int64_t when the digits overflow, and this bound turns that away.
  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max() - 1;
  // Each underscore is tried: "Body_2_7" gives ("Body", 2) and then ("Body_2", 7).
  for (size_t at = label.find(L'_'); at != label.npos; at = label.find(L'_', at + 1)) {
    const int64_t number = std::wcstoll(label.c_str() + at + 1, nullptr, 10);
    if (number > 0 && number < kLargest) visit(label.substr(0, at), number);
  }
}

}  // namespace

void QoxLabelIndex::Add(const std::wstring& label) {
  ++labels_[label];
  ++folded_labels_[Folded(label)];
  ForEachSuffix(label, [&](const std::wstring& stem, int64_t n) { suffixes_[stem].insert(n); });
}

void QoxLabelIndex::Remove(const std::wstring& label) {
  Uncount(labels_, label);
  Uncount(folded_labels_, Folded(label));
  // extract takes out one n, where erase(n) would also drop those of other labels with the same
  // stem and number.
  ForEachSuffix(label, [&](const std::wstring& stem, int64_t n) { suffixes_[stem].extract(n); });
}

bool QoxLabelIndex::ContainsIgnoringCase(const std::wstring& label) const {
  return folded_labels_.contains(Folded(label));
}

int64_t QoxLabelIndex::HighestSuffix(const std::wstring& stem) const {
  const auto entry = suffixes_.find(stem);
  return entry == suffixes_.end() || entry->second.empty() ? 0 : *entry->second.rbegin();
}
