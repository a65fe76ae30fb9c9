// Which feature made something, as a path through the derives and patterns that brought it here.
#pragma once

#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

inline constexpr uint32_t kFqxNoIndex = 0xFFFFFFFF;

// Pairs of (node id, index), outermost first. An index other than kFqxNoIndex numbers an occurrence
// of a pattern. Example: FqxFeatureTag{{node_id, kFqxNoIndex}}.
using FqxFeatureTagEntry = std::pair<uint32_t, uint32_t>;
using FqxFeatureTag = std::vector<FqxFeatureTagEntry>;

class ObxReader;
class ObxWriter;
class ZmoFields;

class FqxFeatureIdentifier {
 public:
  FqxFeatureIdentifier() = default;
  explicit FqxFeatureIdentifier(FqxFeatureTag tag) : tag_(std::move(tag)) {}
  // The identifier of a feature that computes in its own right.
  static FqxFeatureIdentifier OfNode(uint32_t node_id) {
    return FqxFeatureIdentifier(FqxFeatureTag{{node_id, kFqxNoIndex}});
  }

  const FqxFeatureTag& GetFeatureTag() const { return tag_; }
  bool IsEmpty() const { return tag_.empty(); }
  // Of the outermost feature; 0 when empty.
  uint32_t GetNodeId() const { return tag_.empty() ? 0 : tag_.front().first; }
  bool IsWithinPatternOccurrence() const;
  FqxFeatureIdentifier Prefixed(const FqxFeatureTag& prefix) const;

  void Save(ObxWriter& writer) const;
  static FqxFeatureIdentifier Load(ObxReader& reader);
  void Fields(ZmoFields& f);
  friend auto operator<=>(const FqxFeatureIdentifier&, const FqxFeatureIdentifier&) = default;

 private:
  FqxFeatureTag tag_;
};
