// Tapering faces of a body: each chosen face leans by a draft angle from a pull direction.
//
// A positive angle leans a face inward as one goes along the pull direction, so that a part can
// be drawn out of its mould that way. The faces that can lean are planes, cylinders and cones. A
// face that the kernel cannot taper fails the whole operation, and the body stays as it was.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/geometry/vector3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/tagging.h"

// The faces of one side, and how they lean.
struct ObxTaperSide {
  std::vector<ObxFACE> faces;
  ZuGeVector3d pull;
  double angle = 0;  // radians
  // The angle adds to the lean that each face has already; otherwise each face ends at the angle.
  bool relative = false;
};

// What a taper that cuts the body does with the faces that the cut divided and the taper left
// alone. Documents of older releases keep them divided, as those releases left them.
enum class ObxTaperCutFaces { kRejoin, kKeepDivided };

// What a taper about edges or one plane does with the round blends beside its faces: a face that
// runs smoothly into a blend cannot lean while the blend is there, so the blend is taken away first
// and made again between the same faces with the same radius afterwards.
enum class ObxTaperBlends { kKeep, kRebuild };

namespace obx {

inline constexpr uint32_t kCannotTaper = 0xE0120250;
inline constexpr uint32_t kCannotTaperSurface = 0xE0120251;
inline constexpr uint32_t kNoFixedEdgeOfFace = 0xE0120252;
inline constexpr uint32_t kFixedEdgeAlongPull = 0xE0120253;
inline constexpr uint32_t kNoShadow = 0xE0120254;
inline constexpr uint32_t kSmoothNeighbourStays = 0xE0120255;

// Each face turns about the line where it crosses the plane through `point` across the pull.
WyxResult taper_faces_about_plane(const ObxBODY& body, const ObxTaperSide& side,
                                  const ZuGePoint3d& point, const ObxTagManager* tags = nullptr,
                                  ObxTaperBlends blends = ObxTaperBlends::kKeep);

// The body is divided at that plane. What lies of the faces on the side the pull points to leans as
// `ahead` says, and what lies on the other as `behind` says, by its own angle about its own pull
// (usually the reverse of the first); a face may be in either list. The halves are joined again,
// and the faces that the cut divided and the taper left alone become whole again.
WyxResult taper_faces_about_plane_two_sided(const ObxBODY& body, const ObxTaperSide& ahead,
                                            const ObxTaperSide& behind, const ZuGePoint3d& point,
                                            const ObxTagManager* tags = nullptr,
                                            ObxTaperCutFaces cut_faces = ObxTaperCutFaces::kRejoin);

// Each face turns about the first of `edges` that bounds it, which stays where it is. The edge must
// be straight, or lie in a plane that the pull crosses.
WyxResult taper_faces_about_edges(const ObxBODY& body, const ObxTaperSide& side,
                                  const std::vector<ObxEDGE>& edges,
                                  const ObxTagManager* tags = nullptr,
                                  ObxTaperBlends blends = ObxTaperBlends::kKeep);
// Both sides of a parting line at once, each face about its own edge of the line.
WyxResult taper_faces_about_edges_two_sided(const ObxBODY& body, const ObxTaperSide& first,
                                            const std::vector<ObxEDGE>& first_edges,
                                            const ObxTaperSide& second,
                                            const std::vector<ObxEDGE>& second_edges,
                                            const ObxTagManager* tags = nullptr,
                                            ObxTaperBlends blends = ObxTaperBlends::kKeep);

// Where a face turns away from the pull by less than the angle it casts a shadow: walls stand on
// its outline as seen along the pull, leaning out by the angle, down to the next face of the body,
// and the space between them, the face and the body is filled. On planes, cylinders and cones the
// outline is found exactly, elsewhere by marching along it. The faces that the fill divided are
// rejoined unless `cut_faces` keeps them.
WyxResult taper_shadow_faces(const ObxBODY& body, const ObxTaperSide& side,
                             const ObxTagManager* tags = nullptr,
                             ObxTaperCutFaces cut_faces = ObxTaperCutFaces::kRejoin);

}  // namespace obx
