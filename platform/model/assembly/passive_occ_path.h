// Names an occurrence without loading anything: the ids of the component instances that lead to it
// from a root component. The empty path names the root itself.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QoxPassiveOccPath {
 public:
  QoxPassiveOccPath() = default;
  QoxPassiveOccPath(std::initializer_list<uint32_t> ids) : ids_(ids) {}
  explicit QoxPassiveOccPath(std::vector<uint32_t> ids) : ids_(std::move(ids)) {}

  bool empty() const { return ids_.empty(); }
  size_t size() const { return ids_.size(); }
  auto begin() const { return ids_.begin(); }
  auto end() const { return ids_.end(); }
  uint32_t operator[](size_t level) const { return ids_[level]; }
  void push_back(uint32_t id) { ids_.push_back(id); }
  void pop_back() { ids_.pop_back(); }

  // 0 for the empty path.
  uint32_t LastId() const { return empty() ? 0 : ids_.back(); }
  QoxPassiveOccPath Child(uint32_t id) const;
  QoxPassiveOccPath Parent() const { return Head(empty() ? 0 : size() - 1); }
  // The first `levels` ids, and what follows them.
  QoxPassiveOccPath Head(size_t levels) const;
  QoxPassiveOccPath Tail(size_t levels) const;
  QoxPassiveOccPath operator+(const QoxPassiveOccPath& below) const;

  size_t CommonRootSize(const QoxPassiveOccPath& other) const;
  bool StartsWith(const QoxPassiveOccPath& head) const {
    return CommonRootSize(head) == head.size();
  }
  // Whether one of the two paths leads through the other.
  bool HasSameRootPath(const QoxPassiveOccPath& other) const {
    return StartsWith(other) || other.StartsWith(*this);
  }

  // Negative, zero or positive. An occurrence comes before those inside it.
  int compare(const QoxPassiveOccPath& other) const {
    return *this < other ? -1 : other < *this ? 1 : 0;
  }
  friend auto operator<=>(const QoxPassiveOccPath&, const QoxPassiveOccPath&) = default;

  size_t Hash() const;
  std::wstring ToString() const;  // "12/7"

  template <class FieldList>
  void Fields(FieldList& f) {
    f(ids_);
  }

 private:
  std::vector<uint32_t> ids_;
};

using NlxPassiveOccPath = QoxPassiveOccPath;

template <>
struct std::hash<QoxPassiveOccPath> {
  size_t operator()(const QoxPassiveOccPath& path) const { return path.Hash(); }
};
