/*
 * Tests, extends and stores the path of a feature. Save and Load must mirror each other, entry by
 * entry.
 */
#include "platform/naming/feature_identifier.h"

#include <algorithm>

#include "platform/kernel/bytes.h"
#include "platform/storage/fields.h"

bool FqxFeatureIdentifier::IsWithinPatternOccurrence() const {
  return std::ranges::any_of(tag_, [](const auto& entry) { return entry.second != kFqxNoIndex; });
}

// The prefix goes outermost, so GetNodeId of the result gives the prefix's first node unless the
// prefix is empty.
FqxFeatureIdentifier FqxFeatureIdentifier::Prefixed(const FqxFeatureTag& prefix) const {
  FqxFeatureTag tag = prefix;
  tag.insert(tag.end(), tag_.begin(), tag_.end());
  return FqxFeatureIdentifier(std::move(tag));
}

void FqxFeatureIdentifier::Fields(ZmoFields& f) { f(tag_); }

void FqxFeatureIdentifier::Save(ObxWriter& writer) const {
  writer.Number(tag_.size());
  for (const auto& [node_id, index] : tag_) {
    writer.Number(node_id);
    // The sum wraps: kFqxNoIndex is stored as 0 and index 2 as 3. The subtraction in Load wraps
    // back.
    writer.Number(static_cast<uint32_t>(index + 1));  // so that kFqxNoIndex takes one byte
  }
}

FqxFeatureIdentifier FqxFeatureIdentifier::Load(ObxReader& reader) {
  FqxFeatureTag tag(reader.Count());
  for (auto& [node_id, index] : tag) {
    node_id = reader.Number32();
    index = reader.Number32() - 1;
  }
  return FqxFeatureIdentifier(std::move(tag));
}
