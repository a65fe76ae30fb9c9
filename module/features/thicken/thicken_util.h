// The thicken's work on faces and bodies that does not depend on its states, so that the host can
// fill a preview packet the same way.
#pragma once

#include "module/features/thicken/thicken.h"
#include "platform/kernel/body.h"
#include "platform/kernel/offset_approximation.h"
#include "platform/kernel/partition.h"
#include "platform/model/bodies/body.h"
#include "platform/model/documents/brep_features.h"
#include "platform/naming/feature_identifier.h"
#include "platform/naming/tag_managers.h"

namespace ThickenUtil {

inline constexpr const char* kSource = "Main/ThickenUtil";

// Offsets of distance type move the faces together, as do those of faces whose blends are rebuilt.
// A diameter or radius gives each cylindrical face its own offset, and skips any other face and one
// that has that size already.
void CreateThickenFaceOffsetList(bool reblend, QoxThicken::EThickenValueType value_type,
                                 const std::vector<ObxFACE>& faces, double value,
                                 QoxThickenFaceOffsetList& list);

// A copy in the partition, named for the feature.
WyxResult CopyQuiltBody(const ObxPartition& partition, const FqxFeatureIdentifier& feature,
                        const ZmoRef<QoxBody>& quilt, ScopedBody& copy);

// A sheet of copies of all the faces of the list; they must hang together as one.
WyxResult SheetOfFaces(const QoxThickenFaceOffsetList& list, const ObxPartition& partition,
                       ScopedBody& sheet);

struct OffsetRequest {
  const QoxThickenFaceOffsetList& list;
  ZmoRef<QoxBody> quilt;  // of the quilt mode, which offsets the whole of it in place of the faces
  double quilt_distance = 0;
  bool not_reverse = true;
  FqxTagOptions tags;
  ObxOffsetApproximation approximation;
};

// The offset surface of the faces of the list, by the offset of its last pair, or of the quilt.
WyxResult CreateOffsetBody(const ObxPartition& partition, const FqxFeatureIdentifier& feature,
                           const OffsetRequest& request, ScopedBody& out);

// Gives the hole data of each cylindrical face, held by the latest feature of its owner's tag that
// holds any for it, the diameter that the face has now. Other faces are left alone.
void UpdateHoleDiameters(const ObxBrepComponent& component, const std::vector<ObxFACE>& faces);

}  // namespace ThickenUtil
