// The base feature that brings geometry from outside into a part. It keeps that geometry as its
// input, and names the faces of its result after their ids in it.
#pragma once

#include "platform/model/features/feature.h"

class QoxPart;

namespace QoxImportedBody {

inline constexpr WyxGUID g_guid{"{6C1B0A58-3F7E-4D92-8A45-D2E97B30C6F1}"};

// Takes `geometry` over. A sheet becomes a work surface, anything else a solid body.
ZmoRef<QoxFeature> Add(const ZmoRef<QoxPart>& part, const ObxBODY& geometry);
// An edit: the feature and its body keep their node ids, even when a solid becomes a sheet.
void Replace(const ZmoRef<QoxFeature>& feature, const ObxBODY& geometry);
ObxBODY GeometryOf(const ZmoRef<QoxFeature>& feature);

}  // namespace QoxImportedBody
