// The feature revisions at which the stored form of the module's features changed, one row for each
// change, named for what a feature stores from that revision on. A feature written before a row's
// revision is upgraded as it loads. A new change is a row here, under its feature.
#pragma once

#include <cstdint>

namespace TvxFeatureRevision {

// Several features at once: from here on they work on a set of bodies rather than on one.
inline constexpr uint32_t kBodySets = 107;

// Boundary patch.
inline constexpr uint32_t kBoundaryPatchTaggingScheme = 57;
inline constexpr uint32_t kBoundaryPatchSecondScheme = 76;
inline constexpr uint32_t kBoundaryPatch3dGuideRails = 150;

// Coil.
inline constexpr uint32_t kCoilSurfaces = 78;

// Combine.
inline constexpr uint32_t kCombineTaggingScheme = 133;

// Decal.
inline constexpr uint32_t kDecalTexts = 68;

// Delete face.
inline constexpr uint32_t kDeleteFaceBodySets = 110;

// Emboss.
inline constexpr uint32_t kEmbossOldestRead = 39;
inline constexpr uint32_t kEmbossBottomStyle = 42;
inline constexpr uint32_t kEmbossTaggingScheme = 57;
inline constexpr uint32_t kEmbossNewStyleNames = 138;

// Extend has no stored form of an older revision.

// Fill/drain.
inline constexpr uint32_t kFillDrainTaggingScheme = 87;
inline constexpr uint32_t kFillDrainSecondTaggingScheme = 124;

// Loft.
inline constexpr uint32_t kLoftSurfaceOutput = 10;
inline constexpr uint32_t kLoftNoOldSurface = 18;
inline constexpr uint32_t kLoftLastToMigrate = 33;
inline constexpr uint32_t kLoftRails = 34;
inline constexpr uint32_t kLoftNoLegacyTagging = 57;
inline constexpr uint32_t kLoftFlag9 = 62;
inline constexpr uint32_t kLoftType = 67;
inline constexpr uint32_t kLoftTypeEnum = 85;

// Replace face.
inline constexpr uint32_t kReplaceFacePlanes = 72;
inline constexpr uint32_t kReplaceFaceFlag = 143;
// Freeform.
inline constexpr uint32_t kFreeformInputFeatures = 135;

// Rib.
inline constexpr uint32_t kRibExtendProfile = 15;
inline constexpr uint32_t kRibTaper = 73;
inline constexpr uint32_t kRibRootControl = 127;
inline constexpr uint32_t kRibPosts = 129;
inline constexpr uint32_t kRibPostTransform = 130;

// Taper edge and taper shadow alike.
inline constexpr uint32_t kTaperDimensions = 24;
inline constexpr uint32_t kTaperTaggingScheme0 = 57;
inline constexpr uint32_t kTaperTaggingScheme1 = 82;
inline constexpr uint32_t kTaperTaggingScheme2 = 97;
inline constexpr uint32_t kTaperSplitTools = 128;
inline constexpr uint32_t kTaperFlag18 = 134;

// Taper edge.
inline constexpr uint32_t kTaperEdgeKinds = 44;
inline constexpr uint32_t kTaperEdgeMigrated = 45;  // older ones wait for the host's migration
inline constexpr uint32_t kTaperEdgeMaterialAdd = 146;
inline constexpr uint32_t kTaperEdgeAbsoluteAngle = 149;

// Taper shadow.
inline constexpr uint32_t kTaperShadowLayoutOfTaperEdge = 45;

// Shell.
inline constexpr uint32_t kShellDimensions = 22;
inline constexpr uint32_t kShellApproximation = 77;

// Ruled surface.
inline constexpr uint32_t kRuledSurfaceAngle = 152;

// Split.
inline constexpr uint32_t kSplitSurfaces = 9;
inline constexpr uint32_t kSplitFaceScheme1 = 57;
inline constexpr uint32_t kSplitFaceScheme2 = 60;
inline constexpr uint32_t kSplitFaceScheme3 = 83;
inline constexpr uint32_t kSplitBodyScheme1 = 126;

// Stitch.
inline constexpr uint32_t kStitchLastWithOneBody = 70;
inline constexpr uint32_t kStitchTaggingScheme = 79;
inline constexpr uint32_t kStitchSecondTaggingScheme = 87;
inline constexpr uint32_t kStitchTolerance = 103;
inline constexpr uint32_t kStitchThirdTaggingScheme = 116;
// Thicken.
inline constexpr uint32_t kThickenOutputBody = 36;
inline constexpr uint32_t kThickenTaggingScheme = 55;
inline constexpr uint32_t kThickenOwnTaggingKey = 57;
inline constexpr uint32_t kThickenApproximation = 76;
inline constexpr uint32_t kThickenTaggingScheme2 = 120;
inline constexpr uint32_t kThickenAutoBlend = 121;
inline constexpr uint32_t kThickenTaggingScheme3 = 135;
inline constexpr uint32_t kThickenReblend = 141;

// Thread.
inline constexpr uint32_t kThreadWithoutOldState = 16;
inline constexpr uint32_t kThreadDimensions = 24;
inline constexpr uint32_t kThreadValidatesAllFaces = 26;

// Transformation.
inline constexpr uint32_t kTransformationDimensions = 140;

// The derived bodies' features.
inline constexpr uint32_t kSurfaceBodyKind = 81;
inline constexpr uint32_t kBodyInitializerOneState = 108;
inline constexpr uint32_t kCompositeBodyCollectorState = 2201;

// What a feature does may depend on the revision that made it, its birthday: those born at or after
// these revisions behave so, and older ones as they did.
inline constexpr uint32_t kBornRibExtendsProfiles = 8;
// A coil names the faces that a profile curve sweeps out in each turn by the turn's number; before,
// they were told apart by their position alone.
inline constexpr uint32_t kBornCoilNumbersTurns = 70;
// A coil leaves out an end whose transition and flat angles both lie within the kernel's
// resolution; before, it built every end that was asked for.
inline constexpr uint32_t kBornCoilDropsTinyEnds = 12;
// An emboss follows the faces that it lies on round their holes; before, it passed whole over them.
inline constexpr uint32_t kBornEmbossFollowsHoles = 18;
inline constexpr uint32_t kBornFreeformTellsDuplicateFaces = 66;
inline constexpr uint32_t kBornBoundaryPatch3dChecksLoops = 75;
inline constexpr uint32_t kBornTransformationStretches = 2000;
inline constexpr uint32_t kBornDerivedPartFollowsRules = 2200;
inline constexpr uint32_t kBornThreadFailsOnRootPoints = 10;
inline constexpr uint32_t kBornThreadVersion2 = 55;
// A split extrudes a sketch profile into one face where its curves run on in one surface; before,
// it swept a face from each curve, and the cuts along them stayed apart.
inline constexpr uint32_t kBornSplitExtrudesProfiles = 2101;

}  // namespace TvxFeatureRevision
