/*
 * Works on paths of instance ids as plain values: these methods build a new path or measure this
 * one, and leave it unchanged.
 */
#include "platform/model/assembly/passive_occ_path.h"

#include <algorithm>
#include <string_view>

QoxPassiveOccPath QoxPassiveOccPath::Child(uint32_t id) const {
  QoxPassiveOccPath child = *this;
  child.push_back(id);
  return child;
}

// Too many levels are clamped: for {12, 7}, Head(5) is the whole path and Tail(5) is empty.
QoxPassiveOccPath QoxPassiveOccPath::Head(size_t levels) const {
  return QoxPassiveOccPath(std::vector(begin(), begin() + std::min(levels, size())));
}

QoxPassiveOccPath QoxPassiveOccPath::Tail(size_t levels) const {
  return QoxPassiveOccPath(std::vector(begin() + std::min(levels, size()), end()));
}

QoxPassiveOccPath QoxPassiveOccPath::operator+(const QoxPassiveOccPath& below) const {
  QoxPassiveOccPath joined = *this;
  joined.ids_.insert(joined.ids_.end(), below.begin(), below.end());
  return joined;
}

size_t QoxPassiveOccPath::CommonRootSize(const QoxPassiveOccPath& other) const {
  // The comparison ends with the shorter path: {1, 2, 3} and {1, 2} share 2 levels.
  return std::ranges::mismatch(ids_, other.ids_).in1 - ids_.begin();
}

size_t QoxPassiveOccPath::Hash() const {
  // Equal paths have equal bytes, as uint32_t has no padding, so the hash agrees with ==.
  const std::string_view bytes(reinterpret_cast<const char*>(ids_.data()),
                               ids_.size() * sizeof(uint32_t));
  return std::hash<std::string_view>()(bytes);
}

std::wstring QoxPassiveOccPath::ToString() const {
  std::wstring text;
  for (const uint32_t id : ids_) text += (text.empty() ? L"" : L"/") + std::to_wstring(id);
  return text;
}
