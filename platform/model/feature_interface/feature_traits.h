// The answers of a feature type that are the same for all of its features.
#pragma once

#include <cstdint>

class QoxInstance;

namespace QoxFeatExtLib {

// Brings the states of a feature stored at `revision` up to date. True when it changed any.
using StateUpgradeFunction = bool (*)(QoxInstance* instance, uint32_t revision, uint32_t* status);

// What a feature does with its tool body.
enum class OperationEnum : uint32_t {
  kNone = 0,
  kNewBody = 1,
  kCut = 2,
  kJoin = 3,
  kIntersect = 4,
  kSurface = 5,
};

// What a feature leaves behind.
enum class TypeOfBody : uint32_t {
  kSolid = 0,
  kSurface = 1,
  kAsInput = 2,  // the bodies that it works on, which stay what they were
};

// How a feature comes by its geometry.
enum class FeatureBodyType : uint32_t {
  kNone = 0,
  kInPlace = 1,      // by changing faces that are there
  kToolBody = 2,     // from a body that it builds
  kOtherBodies = 3,  // from other bodies of the part
};

inline constexpr uint32_t kNoBodyIndex = 0xFFFFFFFF;

// A type names only what differs from these defaults. The numbered flags are for hosts to read;
// the number is the position of the query in QoxFeatureInterface.
struct FeatureTraits {
  uint32_t type_number = 0;
  uint32_t object_type = 0;
  uint32_t name = 0;  // the message id of the display name
  uint8_t kind_code = 0;
  StateUpgradeFunction upgrade = nullptr;
  bool flag7 = false;
  bool flag9 = false;
  bool flag13 = false;
  bool flag16 = true;
  bool flag17 = false;
  uint32_t category18 = 0;
  bool non_intersect_operation = true;
  FeatureBodyType feature_body = FeatureBodyType::kNone;
  bool flag20 = true;
  bool flag21 = false;
  bool flag22 = false;
  bool extractable = false;  // its features can be taken into a reusable template
  OperationEnum operation = OperationEnum::kNone;
  bool solid_output = false;
  bool flag25 = false;
  bool merged_face_dependency = false;
  bool flag29 = false;
  uint32_t value30 = 14;
  bool flag31 = true;
  bool valid_in_sheet_metal = false;
  bool displays_under_body = true;
  TypeOfBody output = TypeOfBody::kAsInput;
  uint32_t body_index = kNoBodyIndex;  // of the state that holds the bodies it works on
  bool multiple_bodies = false;
};

// For the value of a QoxOperationEnum; kNone for one that names no operation.
OperationEnum ConvertOperationEnumValue(int32_t value);

}  // namespace QoxFeatExtLib
