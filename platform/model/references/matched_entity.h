// The states through which a feature is given faces and edges, singly or in sets.
#pragma once

#include "platform/model/references/brep_id.h"
#include "platform/model/states/state_set.h"

// Its one member is its brep id. Without one it is a null state.
class QoxMatchedEntity : public QoxStateSet {
  ZMO_CLASS(QoxMatchedEntity, QoxStateSet);

 public:
  ZmoRef<QoxBrepId> GetBrepId() const { return GetMembers().At<QoxBrepId>(0); }
  ZmoRef<QoxBody> GetInputBody() const;
  ObxBODY GetModelerBody() const;

 protected:
  QoxMatchedEntity() = default;
  explicit QoxMatchedEntity(const ZmoRef<QoxFragment>& fragment) : QoxStateSet(fragment) {}
};

class QoxMatchedFace : public QoxMatchedEntity {
  ZMO_CLASS(QoxMatchedFace, QoxMatchedEntity);

 public:
  // `face` lies on a body of the fragment. A null face gives a null state.
  explicit QoxMatchedFace(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face = {});

  // What has become of the face: none when it is lost, several when it has been split.
  std::vector<ObxFACE> GetFace() const;

 private:
  QoxMatchedFace() = default;
};

class QoxMatchedEdge : public QoxMatchedEntity {
  ZMO_CLASS(QoxMatchedEdge, QoxMatchedEntity);

 public:
  explicit QoxMatchedEdge(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge = {});

  std::vector<ObxEDGE> GetEdge() const;

 private:
  QoxMatchedEdge() = default;
};

using QoxFace = QoxMatchedFace;

using QoxFaceLists = std::vector<std::vector<ObxFACE>>;
using QoxEdgeLists = std::vector<std::vector<ObxEDGE>>;

class QoxFaceSet : public QoxStateSet {
  ZMO_CLASS(QoxFaceSet, QoxStateSet);

 public:
  explicit QoxFaceSet(const ZmoRef<QoxFragment>& fragment, const std::vector<ObxFACE>& faces = {});

  std::vector<ZmoRef<QoxMatchedFace>> GetFaces() const { return GetMembersOf<QoxMatchedFace>(); }
  // One list for each member that is not lost.
  QoxFaceLists GetFaceLists() const;
  // The faces of all those lists, each once.
  std::vector<ObxFACE> GetModelerFaces() const;

 private:
  QoxFaceSet() = default;
};

class QoxEdgeSet : public QoxStateSet {
  ZMO_CLASS(QoxEdgeSet, QoxStateSet);

 public:
  explicit QoxEdgeSet(const ZmoRef<QoxFragment>& fragment, const std::vector<ObxEDGE>& edges = {});

  std::vector<ZmoRef<QoxMatchedEdge>> GetEdges() const { return GetMembersOf<QoxMatchedEdge>(); }
  QoxEdgeLists GetEdgeLists() const;

 private:
  QoxEdgeSet() = default;
};

namespace QoxReferenceUtil {

// Updates the health of the brep ids in the state, and makes each set that holds a lost one
// comatose. The engine does this before a feature computes. True when there is one.
bool UpdateHealth(const ZmoRef<QoxState>& state);

}  // namespace QoxReferenceUtil
