// Counts the labels in a browser, so that finding a free one needs no scan.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

class QoxLabelIndex {
 public:
  void Add(const std::wstring& label);
  // Removes one use of a label that was added.
  void Remove(const std::wstring& label);

  bool Contains(const std::wstring& label) const { return labels_.contains(label); }
  bool ContainsIgnoringCase(const std::wstring& label) const;
  // The highest n among the labels that begin with `stem`, "_" and n; never below 0.
  int64_t HighestSuffix(const std::wstring& stem) const;

 private:
  std::unordered_map<std::wstring, size_t> labels_;
  std::unordered_map<std::wstring, size_t> folded_labels_;
  std::unordered_map<std::wstring, std::multiset<int64_t>> suffixes_;
};
