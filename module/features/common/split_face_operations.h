// Applying the tool of a split: dividing faces along it, and sorting pieces by its sides.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/body.h"
#include "platform/kernel/tagging.h"
#include "platform/model/states/split_enums.h"
#include "platform/naming/feature_identifier.h"
#include "platform/naming/tag_managers.h"

namespace SplitUtil {

// No faces stands for all. A wire that divides none fails; a sheet that divides none does not.
// The new edges are named under the feature's face-split scheme (FqxTagMgrSplit), as `tags` say.
WyxResult SplitBlankFaces(const FqxFeatureIdentifier& feature, const FqxTagOptions& tags,
                          ScopedBody tool, const ObxBODY& blank, const std::vector<ObxFACE>& faces,
                          QoxSplitToolKind kind);

// Appends the new edges to `edges`. The faces at any of those edges join `affected`, except for the
// blank's faces outside the set. `tags` may be null.
WyxResult SplitFaceSetByTool(const ObxTagManager* tags, ScopedBody tool, const ObxBODY& blank,
                             const std::vector<ObxFACE>& faces, QoxSplitToolKind kind,
                             std::vector<ObxEDGE>& edges, std::vector<ObxFACE>& affected);

// Whether everything lies on one side of it or the other, also what it does not touch.
bool IsToolDividingSpace(const ObxBODY& tool, QoxSplitToolKind kind);

// True when the material at the face lies behind the tool; nothing when that cannot be told. A face
// away from the tool has a side only if the tool divides space.
std::optional<bool> GetFaceSideOfTool(const ObxFACE& face, const ObxBODY& tool, bool divides_space);
// By the first of the piece's faces along the cut that tells.
std::optional<bool> GetPieceSideOfTool(const ObxBODY& piece, const ObxBODY& tool,
                                       bool divides_space);

// Leaves one body for each side that has pieces, the one behind the tool first. False, with the
// list as it was, when the side of a piece cannot be told.
bool GroupSplitPiecesBySide(const ObxBODY& tool, std::vector<ObxBODY>& pieces,
                            QoxSplitToolKind kind);
// Gathers the bodies in the last of them. `united` is null when there are none.
WyxResult UniteBodies(std::vector<ObxBODY> bodies, ObxBODY& united);

}  // namespace SplitUtil
