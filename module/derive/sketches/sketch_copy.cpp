/*
 * Pairs source geometry with derived geometry through a map from source node id to counterpart. A
 * counterpart that still fits is kept; otherwise its map entry goes, and the source is cloned or,
 * if free-form, gets a new spline. All three ways end in Adopt(), which enters the pair in the
 * map, sets the flags and copies the value.
 */
#include "module/derive/sketches/sketch_copy.h"

#include "module/derive/documents/derived_util.h"
#include "platform/model/core/fragment.h"

void QoxSketchCopy::ListSources() {
  for (const Geometry& listed : source_.Peek()->GetGeometries()) {
    const Geometry seen = IsCopied(listed) ? key_.GetSrcObjInComp(listed) : nullptr;
    if (seen) sources_.push_back({listed.Peek()->GetNodeId(), listed, seen});
  }
  // Matching, cloning and creating thus follow the node ids, not the order in which the sketch
  // lists its geometry.
  std::ranges::sort(sources_, {}, &Source::id);
}

QoxGeometries QoxSketchCopy::CopyGeometry() {
  const QoxGeometries before = target_.Peek()->GetGeometries();
  const std::unordered_set<Geometry> in_target(before.begin(), before.end());
  std::unordered_set<Geometry> matched;
  std::vector<Source> to_clone, to_create;

  ListSources();
  for (const Source& source : sources_) {
    const Geometry derived = key_.GetDerivedEntity(source.listed);
    if (in_target.contains(derived) && Fits(source.listed, derived)) {
      commander_.Map(source.seen, derived);
      matched.insert(derived);
      Adopt(source, derived);
    } else {
      Counterparts().erase(source.id);
      (IsFreeform(source.listed) ? to_create : to_clone).push_back(source);
    }
  }
  Clone(to_clone);
  for (const Source& source : to_create)
    if (const Geometry spline = CreateDerivedSpline(source)) Adopt(source, spline);

  QoxGeometries stale;
  // Only geometry from before the cloning is looked at, so a new clone cannot count as stale.
  std::ranges::copy_if(before, std::back_inserter(stale), [&](const Geometry& geometry) {
    return geometry.Peek()->IsGeomFlagOn(QoxGeomFlag::kDerived) && !matched.contains(geometry);
  });
  return stale;
}

void QoxSketchCopy::Clone(const std::vector<Source>& sources) {
  key_.MapBlockDefinitions(commander_);
  commander_.Map(source_, target_);
  for (const Source& source : sources) {
    commander_.Map(source.seen.Peek()->GetFragment(), target_.Peek()->GetFragment());
    commander_.MapSegment(Zmo::SegmentOf(source.seen), Zmo::SegmentOf(target_));
    commander_.Add(source.seen);
  }
  // After a failed clone these sources stay without a map entry, as CopyGeometry() has erased it.
  if (sources.empty() || !commander_.CloneObjects().Succeeded()) return;
  for (const Source& source : sources) {
    const Geometry clone = commander_.CloneOf(source.seen);
    if (!clone) continue;
    QoxDerivedUtil::DeleteUnnecessaryAttributes(clone);
    AddToTarget(clone);
    Adopt(source, clone);
    clones_.push_back(clone);
  }
}

void QoxSketchCopy::Adopt(const Source& source, const Geometry& derived) const {
  Counterparts()[source.id] = derived;
  // Cleared first because SetFlag() below only adds the bit: a source that is no longer
  // construction geometry would otherwise leave its counterpart marked.
  derived->UnsetFlag(QoxGeomFlag::kConstruction);
  derived->SetFlag(kCounterpartFlags |
                   (source.seen.Peek()->GetFlags() & QoxGeomFlag::kConstruction));
  updater_.Update(source.seen, derived);
}

void QoxSketchCopy::Forget(const Geometry& derived) const {
  std::erase_if(Counterparts(), [&](const auto& entry) { return entry.second == derived; });
}
