// What the kernel asks of the naming library: a name for each entity that an operation makes, and
// which of two merging faces lives on.
#pragma once

#include <cstdint>

#include "platform/kernel/attribute.h"
#include "platform/kernel/entity.h"

// How a new entity relates to what it was made from. Stored in names: append only.
enum class ObxRole : uint8_t {
  kOther,      // nothing better is known; told apart by its index alone
  kPrimitive,  // a face of a box, cylinder or imported body
  kProfile,    // a curve or point of a profile
  kStart,      // the cap, or edge, where a sweep starts
  kEnd,        // the cap, or edge, where it ends
  kLateral,    // swept from an edge or vertex
  kOffset,     // offset from a face
  kRim,        // joins a face to its offset, along an edge
  kCover,      // spans a wire or fills a gap
  kBlend,
  kImprint,  // laid on a face by a tool
  kCopy,     // a tool made of another feature's entity
};

// Which kinds of new entity a tag manager names: a set of these bits. Other bits are kept as given.
enum class ObxTaggingScope : uint32_t {
  kFaces = 0x1,
  kEdges = 0x2,
  kVertices = 0x4,
  kAll = kFaces | kEdges | kVertices,
};
constexpr ObxTaggingScope operator|(ObxTaggingScope a, ObxTaggingScope b) {
  return static_cast<ObxTaggingScope>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool Covers(ObxTaggingScope scope, ObxTaggingScope part) {
  return (static_cast<uint32_t>(scope) & static_cast<uint32_t>(part)) != 0;
}

struct ObxOrigin {
  ObxKind kind;  // of the new entity
  ObxRole role;
  uint32_t index;               // tells apart entities of one role and source
  const ObxAttributes& source;  // of the entity it was made from; empty when there is none
};

class ObxTagManager {
 public:
  virtual ~ObxTagManager() = default;
  // Gives a new entity its name.
  virtual void TagEntity(const ObxOrigin& origin, ObxAttributes& made) const = 0;
  virtual bool IsTagged(const ObxAttributes& entity) const = 0;
};

// Without one, the blank's face outlives the tool's, and an older face a younger one.
class ObxFaceMergeOrder {
 public:
  virtual ~ObxFaceMergeOrder() = default;
  // Whether face `a` outlives face `b`.
  virtual bool ComputesPriorTo(const ObxAttributes& a, const ObxAttributes& b) const = 0;
};

namespace obx {

// Null for the default. The caller keeps the order alive while it is installed.
void set_face_merge_order(const ObxFaceMergeOrder* order);
const ObxFaceMergeOrder* get_face_merge_order();

}  // namespace obx
