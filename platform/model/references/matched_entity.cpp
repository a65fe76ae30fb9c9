/*
 * Gives features the current faces and edges behind their stored references, and passes the loss
 * of a reference up through the sets that hold it. A matched entity holds a brep id, and a face or
 * edge set holds matched entities. The getters walk down this nesting and match by name at each
 * call, while UpdateHealth walks the same tree and settles health from the innermost reference
 * outward.
 */
#include "platform/model/references/matched_entity.h"

#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxMatchedEntity, "{668B8324-142A-4FAC-82A7-32D78467235B}");
ZMO_DEFINE(QoxMatchedFace, "{CDB0859C-67C9-4A9D-9853-B6E2EC245866}");
ZMO_DEFINE(QoxMatchedEdge, "{5A0A5E4E-9359-460F-8E42-D30221B070BE}");
ZMO_DEFINE(QoxFaceSet, "{CAF43E86-C3AC-4484-96BE-94EBB06D95B6}");
ZMO_DEFINE(QoxEdgeSet, "{A47B2A1D-A8FE-4488-BD36-2B263AE7B21F}");

namespace {

// Match returns plain entities, and each is wrapped here as the handle type asked for. The cast is
// not checked, so Handle must suit the kind of id that the state holds.
template <typename Handle>
std::vector<Handle> Matches(const QoxMatchedEntity& state) {
  std::vector<Handle> found;
  if (const auto id = state.GetBrepId())
    for (const ObxENTITY& entity : id.Peek()->Match()) found.emplace_back(entity);
  return found;
}

// Lost members leave no empty list, so a list's index need not be its member's index. Of three
// faces, one lost and one split in two, this gives two lists, holding two faces and one.
template <typename Handle>
std::vector<std::vector<Handle>> ListsOf(const QoxStateSet& set) {
  std::vector<std::vector<Handle>> lists;
  for (const auto& member : set.GetMembersOf<QoxMatchedEntity>())
    if (auto list = Matches<Handle>(*member.Peek()); !list.empty())
      lists.push_back(std::move(list));
  return lists;
}

}  // namespace

ZmoRef<QoxBody> QoxMatchedEntity::GetInputBody() const {
  const auto id = GetBrepId();
  return id ? id.Peek()->GetBody() : nullptr;
}

ObxBODY QoxMatchedEntity::GetModelerBody() const {
  const auto id = GetBrepId();
  return id ? id.Peek()->GetModelerBody() : ObxBODY();
}

QoxMatchedFace::QoxMatchedFace(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face)
    : QoxMatchedEntity(fragment) {
  if (face) Add(Zmo::New<QoxFaceId>(fragment, fragment, face));
}

std::vector<ObxFACE> QoxMatchedFace::GetFace() const { return Matches<ObxFACE>(*this); }

QoxMatchedEdge::QoxMatchedEdge(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge)
    : QoxMatchedEntity(fragment) {
  if (edge) Add(Zmo::New<QoxEdgeId>(fragment, fragment, edge));
}

std::vector<ObxEDGE> QoxMatchedEdge::GetEdge() const { return Matches<ObxEDGE>(*this); }

QoxFaceSet::QoxFaceSet(const ZmoRef<QoxFragment>& fragment, const std::vector<ObxFACE>& faces)
    : QoxStateSet(fragment) {
  // A null face still adds a member, one without a brep id, which then yields no list.
  for (const ObxFACE& face : faces) Add(Zmo::New<QoxMatchedFace>(fragment, fragment, face));
}

QoxFaceLists QoxFaceSet::GetFaceLists() const { return ListsOf<ObxFACE>(*this); }

std::vector<ObxFACE> QoxFaceSet::GetModelerFaces() const {
  // Two members can match the same face, for instance after their faces were merged, so the lists
  // are gathered through a set.
  WyxSequentialSet<ObxFACE> faces;
  for (const auto& list : GetFaceLists()) faces.AddAll(list);
  return {faces.begin(), faces.end()};
}

QoxEdgeSet::QoxEdgeSet(const ZmoRef<QoxFragment>& fragment, const std::vector<ObxEDGE>& edges)
    : QoxStateSet(fragment) {
  for (const ObxEDGE& edge : edges) Add(Zmo::New<QoxMatchedEdge>(fragment, fragment, edge));
}

QoxEdgeLists QoxEdgeSet::GetEdgeLists() const { return ListsOf<ObxEDGE>(*this); }

// Works depth first: a set is judged only after its members. If one edge of a QoxEdgeSet is lost,
// its id turns comatose, then its QoxMatchedEdge, then the set.
bool QoxReferenceUtil::UpdateHealth(const ZmoRef<QoxState>& state) {
  if (const auto id = ZmoCast<QoxBrepId>(state)) {
    id->UpdateHealth();
    return true;
  }
  const auto set = ZmoCast<QoxStateSet>(state);
  if (!set) return false;

  bool holds_references = false, has_lost_one = false;
  for (const auto& member : set.Peek()->GetMembers()) {
    // A member that holds no references has no say in the set's health, even if it is comatose.
    // The loop does not stop at the first loss, because the remaining ids need their health
    // updated too.
    if (!UpdateHealth(member)) continue;
    holds_references = true;
    has_lost_one = has_lost_one || member.Peek()->IsComatose();
  }
  if (has_lost_one)
    set->SetComatose();
  else if (set.Peek()->IsComatose())
    set->SetHealthy();
  return holds_references;
}
