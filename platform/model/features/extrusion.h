// The extrusion: a profile swept along its sketch's normal. With imported bodies it is what a part
// starts from.
//
// A side face is named after the sketch curve that sweeps it out, and an end face after its loop,
// so references to them hold through any change of size and through edits of the other curves.
#pragma once

#include "platform/model/features/feature.h"
#include "platform/model/states/enum.h"

class QoxPart;
class QoxWireSet;

// The numbers are stored.
enum class QoxExtentDirection : int32_t { kPositive = 0, kNegative = 1, kSymmetric = 2 };

class QoxExtentDirectionEnum : public QoxEnumOf<QoxExtentDirection> {
  ZMO_CLASS(QoxExtentDirectionEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

namespace QoxExtrusion {

inline constexpr WyxGUID g_guid{"{4014A486-A55C-4458-84AC-59AF27BB4F29}"};

enum State : size_t {
  kProfile,    // QoxWireSet
  kDistance,   // QoxReal; of a symmetric extrusion, both halves together
  kDirection,  // QoxExtentDirectionEnum
  kTaper,      // QoxReal; positive widens the material away from the sketch
  kOperation,  // QoxOperationEnum
  kTarget,     // QoxMatchedBody: what a join, a cut or an intersection works on
  kResult,     // QoxBody: a new body, or a surface
};

struct Options {
  QoxOperation operation = QoxOperation::kNewBody;
  // When null, the part's first solid.
  ZmoRef<QoxBody> target;
  QoxExtentDirection direction = QoxExtentDirection::kPositive;
  double taper = 0;
};

// At the end of the part's history; its sketch is hidden. The first new body of a part is its
// stored solid body.
ZmoRef<QoxFeature> Add(const ZmoRef<QoxPart>& part, const ZmoRef<QoxWireSet>& profile,
                       double distance, const Options& options = {});

// The body that it makes, or else the first that it changes.
ZmoRef<QoxBody> BodyOf(const ZmoRef<QoxFeature>& extrusion);

}  // namespace QoxExtrusion
