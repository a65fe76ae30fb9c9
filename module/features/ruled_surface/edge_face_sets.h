// The stored choice of a ruled surface: edges, each set with the faces against which its strips are
// built.
#pragma once

#include "platform/model/references/matched_entity.h"
#include "platform/model/states/enum.h"

// Its members are matched edges and matched faces.
class QoxEdgeFaceSet : public QoxStateSet {
  ZMO_CLASS(QoxEdgeFaceSet, QoxStateSet);

 public:
  QoxEdgeFaceSet(const ZmoRef<QoxFragment>& fragment, const std::vector<ObxEDGE>& edges,
                 const std::vector<ObxFACE>& faces);

  std::vector<ZmoRef<QoxMatchedEdge>> GetEdges() const { return GetMembersOf<QoxMatchedEdge>(); }
  std::vector<ZmoRef<QoxMatchedFace>> GetFaces() const { return GetMembersOf<QoxMatchedFace>(); }

 private:
  QoxEdgeFaceSet() = default;
};

class QoxEdgeFaceSetSet : public QoxStateSet {
  ZMO_CLASS(QoxEdgeFaceSetSet, QoxStateSet);

 public:
  explicit QoxEdgeFaceSetSet(const ZmoRef<QoxFragment>& fragment,
                             const std::vector<ZmoRef<QoxEdgeFaceSet>>& sets = {});

  std::vector<ZmoRef<QoxEdgeFaceSet>> GetEdgeFaceSets() const {
    return GetMembersOf<QoxEdgeFaceSet>();
  }

 private:
  QoxEdgeFaceSetSet() = default;
};

// Which way the strips of a ruled surface point. The numbers are stored.
enum class QoxRuledSurfaceType : int32_t {
  kNormal = 0,   // out of the face, tilted from its normal by the angle
  kTangent = 1,  // across the edge, as the face would go on, tilted by the angle
  kVector = 2,   // along the direction
};

class QoxRuledSurfaceTypeEnum : public QoxEnumOf<QoxRuledSurfaceType> {
  ZMO_CLASS(QoxRuledSurfaceTypeEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};
