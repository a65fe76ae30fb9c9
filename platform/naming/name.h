// Names of faces, edges and vertices that outlive a recompute.
//
// A name is an immutable value, cheap to copy. A *proto* name says which feature made the entity,
// in which role and from what; entities carry theirs as an attribute. The other kinds are put
// together when a reference is stored (name_making.h) and resolved by matching (matching.h).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/tagging.h"
#include "platform/naming/feature_identifier.h"
#include "platform/naming/gen_tag.h"

class ObxReader;
class ObxWriter;
class ZmoFields;
struct FqxBrepName;

// Stored: append only.
enum class FqxNameKind : uint8_t {
  kProtoFeatureFace,
  kProtoFeatureEdge,
  kProtoFeatureVertex,
  kBoundedFace,  // one of several faces with one proto name, which is its only source
  kIntEdge,      // its sources are the faces that meet in it, or its own proto name
  kIntVertex,    // likewise
};

class FqxName {
 public:
  FqxName() = default;
  explicit FqxName(FqxBrepName name);

  bool IsNull() const { return !name_; }
  explicit operator bool() const { return !IsNull(); }
  const FqxBrepName& operator*() const { return *name_; }
  const FqxBrepName* operator->() const { return name_.get(); }

  // Of the entity it names; kNone for a null name.
  ObxKind EntityKind() const;
  // The proto name of a bounded face; any other name itself.
  const FqxName& Base() const;
  // Of the feature that made the entity; empty for a null name and for kIntEdge and kIntVertex.
  const FqxFeatureTag& GetFeatureTag() const;

  // What a derive calls the same entity: `prefix` in front of every identifier, nested ones too.
  FqxName Prefixed(const FqxFeatureTag& prefix) const;

  // For dumps and test failures.
  std::wstring ToString() const;
  size_t Hash() const;
  friend bool operator==(const FqxName& a, const FqxName& b);
  friend std::strong_ordering operator<=>(const FqxName& a, const FqxName& b);

  void Save(ObxWriter& writer) const;
  static FqxName Load(ObxReader& reader);
  void Fields(ZmoFields& f);

 private:
  std::shared_ptr<const FqxBrepName> name_;
};

struct FqxBrepName {
  FqxNameKind kind = FqxNameKind::kProtoFeatureFace;
  FqxFeatureIdentifier identifier;
  ObxRole role = ObxRole::kOther;
  FqxGenTag gen_tag;
  // Of a proto name: tells apart siblings of one role and source. Of the others: the position among
  // the `rivals` entities that the sources and bounds fit equally well.
  uint32_t index = 0;
  uint32_t rivals = 0;
  std::vector<FqxName> sources;
  // Neighbouring faces that set it apart from the other entities that its sources fit.
  std::vector<FqxName> bounds;

  friend std::strong_ordering operator<=>(const FqxBrepName&, const FqxBrepName&) = default;
};

template <>
struct std::hash<FqxName> {
  size_t operator()(const FqxName& name) const { return name.Hash(); }
};
