// A set that keeps its elements in the order of their first insertion.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <unordered_set>
#include <vector>

template <typename T, typename Hash = std::hash<T>>
class WyxSequentialSet {
 public:
  WyxSequentialSet() = default;
  WyxSequentialSet(std::initializer_list<T> elements) { AddAll(elements); }

  // False when the element was there already.
  bool Add(const T& element) {
    if (!index_.insert(element).second) return false;
    elements_.push_back(element);
    return true;
  }
  void AddAll(const auto& elements) {
    for (const T& element : elements) Add(element);
  }
  bool Remove(const T& element) {
    return index_.erase(element) != 0 && std::erase(elements_, element) != 0;
  }
  bool Contains(const T& element) const { return index_.contains(element); }
  void clear() {
    index_.clear();
    elements_.clear();
  }

  const std::vector<T>& Elements() const { return elements_; }
  const T& operator[](size_t position) const { return elements_[position]; }
  size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

 private:
  std::vector<T> elements_;
  std::unordered_set<T, Hash> index_;
};
