/*
 * Takes faces out of a body one lump at a time, inside a single Commit. The doomed faces are
 * gathered in a map, voids are dealt with first because one that goes whole leaves nothing to
 * heal, and the mode then decides whether the rest of the lump is healed, opened or dropped. The
 * body is replaced by a compound of whatever remains.
 */
#include "platform/kernel/delete_faces.h"

#include <BRepClass3d.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <algorithm>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/healing.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

using Shapes = std::vector<TopoDS_Shape>;

struct Selection {
  Shapes chosen, others;
};

// The map ignores orientation, so a face is found whichever way round the explorer meets it.
Selection SortFaces(const TopoDS_Shape& shape, const TopTools_MapOfShape& doomed) {
  Selection faces;
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    (doomed.Contains(face.Current()) ? faces.chosen : faces.others).push_back(face.Current());
  return faces;
}

// A void that goes as a whole leaves no gap.
TopoDS_Shape FillVoids(const TopoDS_Shape& lump, const TopTools_MapOfShape& doomed,
                       ObxFaceDeletion how) {
  // Only a solid can have voids.
  if (lump.ShapeType() != TopAbs_SOLID) return lump;
  const TopoDS_Shell skin = BRepClass3d::OuterShell(TopoDS::Solid(lump));
  TopoDS_Compound kept;
  BRep_Builder builder;
  builder.MakeCompound(kept);
  for (TopExp_Explorer shell(lump, TopAbs_SHELL); shell.More(); shell.Next()) {
    const Selection faces = SortFaces(shell.Current(), doomed);
    // One chosen face is enough to take a void along under kWholeLumps; the other modes need all
    // of them. A void with two of its six faces chosen goes only in the first case.
    const bool goes =
        how == ObxFaceDeletion::kWholeLumps ? !faces.chosen.empty() : faces.others.empty();
    // The outer skin stays even when all its faces are doomed; DeleteFrom decides about it
    // afterwards.
    if (!goes || shell.Current().IsSame(skin)) builder.Add(kept, shell.Current());
  }
  return OutwardSolid(kept);
}

TopoDS_Shape Heal(Change& change, const TopoDS_Shape& lump, const Shapes& faces,
                  ObxFaceDeletion how) {
  // A sheet encloses nothing, so there is no gap in it to close.
  if (lump.ShapeType() != TopAbs_SOLID) throw Refusal{WyxResult(kCannotHeal, kKernelSource)};
  return HealFaces(change, lump, faces,
                   how == ObxFaceDeletion::kHeal ? Gaps::kAll : Gaps::kWhereTheyCan);
}

// What remains of one lump.
Shapes DeleteFrom(Change& change, const TopoDS_Shape& lump, const TopTools_MapOfShape& doomed,
                  ObxFaceDeletion how) {
  // An untouched lump is passed on as it is, without being rebuilt.
  if (SortFaces(lump, doomed).chosen.empty()) return {lump};
  const TopoDS_Shape filled = FillVoids(lump, doomed, how);
  // Sorted again, since the doomed faces of filled voids are gone and must not be healed.
  const Selection faces = SortFaces(filled, doomed);
  if (faces.chosen.empty()) return {filled};
  // Voids with a chosen face have already been filled, so one that is left lies on the outer skin,
  // or on a sheet, and takes the lump along.
  if (how == ObxFaceDeletion::kWholeLumps) return {};
  if (how == ObxFaceDeletion::kHeal || how == ObxFaceDeletion::kHealWhereItCan)
    return {Heal(change, filled, faces.chosen, how)};
  // With kLeaveOpen the remaining faces go back one by one, no longer as a solid.
  return faces.others;
}

}  // namespace

WyxResult delete_faces(const ObxBODY& body, const std::vector<ObxFACE>& faces, ObxFaceDeletion how,
                       const ObxTagManager* tags) {
  return Commit([&](Change& change) -> WyxResult {
    const TopoDS_Shape shape = change.Use(body);
    change.SetTagManager(tags);
    TopTools_MapOfShape doomed;
    for (const ObxFACE& face : faces) {
      // A face of another body refuses the whole call before anything is replaced.
      if (get_body(face) != body) return WyxResult(kNullEntity, kKernelSource);
      doomed.Add(ShapeOf(face));
    }
    Shapes kept;
    // The direct children of the body's shape are its lumps.
    for (TopoDS_Iterator lump(shape); lump.More(); lump.Next())
      for (const TopoDS_Shape& piece : DeleteFrom(change, lump.Value(), doomed, how))
        kept.push_back(piece);
    change.Replace(body, CompoundOf(kept));
    return {};
  });
}

}  // namespace obx
