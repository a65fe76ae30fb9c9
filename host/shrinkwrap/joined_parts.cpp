/*
 * Walks the root's occurrences and gathers, for each joined part, the solids that the derive takes
 * from it. The result keeps the order of the occurrence keys, which callers rely on.
 */
#include "host/shrinkwrap/joined_parts.h"

#include "module/front/shrinkwrap.h"
#include "platform/derive/collector.h"
#include "platform/model/bodies/body.h"
#include "platform/model/documents/part.h"
#include "platform/naming/name_util.h"

std::vector<JoinedPart> JoinedPartsOf(const TvxRootDANode& root) {
  // The root itself is told to ignore its design view while a shrinkwrap works.
  const auto& derive = root.GetDerivedCollector();
  const bool follows_view = derive && derive.Peek()->Has(CollectorFlag::kAssocDV);

  std::vector<JoinedPart> joined;
  for (TvxBodyOccSrcKey* key : root.GetOccurrenceKeys()) {
    const auto part = key->GetParent()->GetState() == DerivedState::kJoin
                          ? ZmoCast<QoxPart>(key->GetSrcComp())
                          : nullptr;
    // Skips tools and other states, and also joined sources that are not parts.
    if (!part) continue;
    // Added before its solids are examined, so a part of which none qualifies still appears, with
    // an empty list.
    joined.push_back({key, part});
    for (const auto& body : part.Peek()->GetSolidBodies()) {
      const ObxBODY solid = body.Peek()->GetModelerBody();
      if (!FqxNameUtil::IsDeleteFaceOpenSolid(solid) &&
          (!follows_view || TvxShrinkwrapUtil::IsEntityVisible(&root, body, key->GetSrcPath())))
        joined.back().solids.push_back(solid);
    }
  }
  return joined;
}
