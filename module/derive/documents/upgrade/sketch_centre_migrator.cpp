/*
 * Adds missing centre notes for the arcs and elliptic arcs in sketches made by enrolled copiers.
 * Enrol puts a copier into the migration context of its segment, and Migrate goes through such a
 * context from copier to planar sketch to curve. The single object from Get is both the key of
 * that context and the migrator registered at load, so both sides mean the same one.
 */
#include "module/derive/documents/upgrade/sketch_centre_migrator.h"

#include <algorithm>

#include "module/storage/migration_plan.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/sketches/arc2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/point2.h"

namespace {

constexpr std::wstring_view kName = L"QoxOlkDerSketchCntPntMigrator";

// Adds the use unless the centre already lists the curve, as a centre or as a curve it lies on.
void NoteCentre(const ZmoRef<QoxPoint2>& centre, const ZmoRef<QoxCurve2>& curve) {
  if (!centre) return;
  const auto uses = centre.Peek()->GetAllCurveUses();
  // The search keeps a second run over the same sketch from adding the use twice.
  if (std::ranges::find(uses, curve) == uses.end()) centre.Get()->AddCenterUse(curve);
}

void NoteCentresOf(const QoxPlanarSketch& sketch) {
  for (const auto& geometry : sketch.GetGeometries()) {
    if (const auto arc = ZmoCast<QoxArc2>(geometry))
      NoteCentre(arc.Peek()->GetCenter(), arc);
    else if (const auto elliptic = ZmoCast<QoxEllipticArc2>(geometry))
      NoteCentre(elliptic.Peek()->GetCenter(), elliptic);
  }
}

}  // namespace

QoxOlkDerSketchCntPntMigrator::QoxOlkDerSketchCntPntMigrator()
    : ZmoSegmentMigrator(QoxMigrationPlan::Traits(kName)) {}

QoxOlkDerSketchCntPntMigrator& QoxOlkDerSketchCntPntMigrator::Get() {
  // Built on the first call, so it does not matter whether g_migrator or a caller elsewhere asks
  // first.
  static QoxOlkDerSketchCntPntMigrator migrator;
  return migrator;
}

void QoxOlkDerSketchCntPntMigrator::Enrol(const ZmoRefBase& copier) {
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(copier), &Get()))
    context->Add(copier);
}

void QoxOlkDerSketchCntPntMigrator::Migrate(ZmoSegmentMigrationContextZmoRef* context) {
  if (!context) return;
  for (size_t i = 0; i < context->Objects(); ++i) {
    const auto copier = ZmoCast<QoxDerivedCopier>(context->Object(i));
    // An object that is no derived copier is passed over, as is a copier without a fragment; the
    // rest still get their turn.
    if (!copier) continue;
    const QoxFragment* fragment = copier.Peek()->GetFragment().Peek();
    if (!fragment) continue;
    for (const auto& sketch : fragment->GetImmediateKindOfSuccessors<QoxPlanarSketch>(copier))
      if (sketch) NoteCentresOf(*sketch.Peek());
  }
}

namespace {

// Registered at load, as the runtime finds migrators by name.
[[maybe_unused]] const QoxOlkDerSketchCntPntMigrator& g_migrator =
    QoxOlkDerSketchCntPntMigrator::Get();

}  // namespace
