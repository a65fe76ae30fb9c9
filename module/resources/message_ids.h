// The messages that the module reports, one row for each id, named for what the message says. The
// text of each id is in the resource library that its second byte names. A new message is a row
// here and a line in that library.
#pragma once

#include <cstdint>

#include "platform/model/diagnoses/feature_diagnoses.h"

namespace TvxMessage {

// Library 4, which the platform shares with every feature.
inline constexpr uint32_t kNoFaceSelected = 0xE00401C4;
inline constexpr uint32_t kChangedNothing = QoxDiagBooleanHadNoEffect::kCode;
inline constexpr uint32_t kNoSolidBody = 0xE00402BA;
inline constexpr uint32_t kProfileBroken = 0xE00403BD;
inline constexpr uint32_t kHollowingFailed = 0xE00403BE;
inline constexpr uint32_t kProfileNotClosed = 0xE00403C9;
inline constexpr uint32_t kProfileSweepsNothing = 0xE00403CA;
inline constexpr uint32_t kSizesMakeNoCoil = 0xE00403CE;
inline constexpr uint32_t kAxisThroughProfile = 0xE00403D0;
inline constexpr uint32_t kNoParticipatingBody = QoxDiagFeatureNoParticipatingBody::kCode;
inline constexpr uint32_t kBodyLeftOpen = 0xE00403F6;
inline constexpr uint32_t kNothingToTaper = 0xE00403E6;
inline constexpr uint32_t kProfileMissesBody = 0xE00403F8;
inline constexpr uint32_t kProfileBeyondBody = 0xE00403FA;
inline constexpr uint32_t kSketchNotTangentToFace = 0xE00403FE;
inline constexpr uint32_t kFaceNotDevelopable = 0xE00403FF;
inline constexpr uint32_t kTaperTooLarge = 0xE0040403;
inline constexpr uint32_t kFixedFacesNotCoplanar = 0xE0040407;
inline constexpr uint32_t kNoFixedFace = 0xE004040B;
inline constexpr uint32_t kFixedFaceNotPlanar = 0xE004040C;
inline constexpr uint32_t kSplitToolHasNoFaces = 0xE004040D;
inline constexpr uint32_t kNotOneBody = QoxFeatureMessage::kNotOneBody;
inline constexpr uint32_t kOpenedSolid = 0xE0040438;
inline constexpr uint32_t kDrainLeavesNothing = 0xE004041F;
inline constexpr uint32_t kSectionNotOneLoop = 0xE00403CD;
inline constexpr uint32_t kTooFewSections = 0xE00403E0;
inline constexpr uint32_t kClosedLoftNeedsThree = 0xE00403E9;
inline constexpr uint32_t kOnlySurfacesStitch = 0xE0040439;
inline constexpr uint32_t kNoEdgeToRule = 0xE004044D;
inline constexpr uint32_t kNoWireToSweep = 0xE004044E;
inline constexpr uint32_t kNoThreadSize = 0xE0040211;
inline constexpr uint32_t kFacesNotOneSheet = 0xE0040401;

// Library 18.
inline constexpr uint32_t kPostHasNoTop = 0xE0120105;
inline constexpr uint32_t kRibMissesBody = 0xE0120144;
inline constexpr uint32_t kRibTapersToNothing = 0xE01201DE;
inline constexpr uint32_t kCurveDividesNoFace = 0xE01201E1;
inline constexpr uint32_t kToolDividesNoFace = 0xE012021F;
inline constexpr uint32_t kSurfaceDoesNotDivide = 0xE0120248;
inline constexpr uint32_t kReplacingFaceMissing = 0xE012016D;

// Library 56.
inline constexpr uint32_t kSourceNoLongerShares = 0xE03801F5;
inline constexpr uint32_t kSourceLostBodies = 0xE03801F9;
// Follows the name of a derive in the label of the feature that stands for its bodies in
// reduced-memory mode.
inline constexpr uint32_t kReducedMemoryLabelSuffix = 0x60380170;

// Library 57, the module's own.
inline constexpr uint32_t kWrapFailed = 0xE0390191;
inline constexpr uint32_t kWrapBoundsNoRegion = 0xE0390192;
inline constexpr uint32_t kNotTwoSides = 0xE0390199;
inline constexpr uint32_t kBaseIsATool = 0xE039019E;
inline constexpr uint32_t kDerivedFeaturesFailed = 0xE03901A0;  // its argument lists the features
inline constexpr uint32_t kNoFreeformEditor = 0xA03901A1;  // a warning: the body stays as it was
inline constexpr uint32_t kFreeformNotOneBody = 0xE03901A4;
inline constexpr uint32_t kNoPlaceForPost = 0xE03901A5;
inline constexpr uint32_t kRibCannotEndSo = 0xE03901A6;
inline constexpr uint32_t kNothingLeft = 0xE03901B8;  // a boolean would take all of the body
inline constexpr uint32_t kDerivesFromItself = 0xE0390210;
inline constexpr uint32_t kNoSuchLevelOfDetail = 0xE0390211;
inline constexpr uint32_t kBodyLinkNotBroken = 0xE0390212;
inline constexpr uint32_t kNoAssemblyLabelLeft = 0xE039021A;  // its argument is the last label
inline constexpr uint32_t kHostCannotSimplify = 0xE0390230;
inline constexpr uint32_t kNoEdgesToExtend = 0xE0390198;
inline constexpr uint32_t kLoftCurvePointsNotPoints = 0xE0390A10;
inline constexpr uint32_t kLoftGuideNotOneWire = 0xE0390A11;
inline constexpr uint32_t kTrimPlaneMissing = 0xE0390193;
inline constexpr uint32_t kTrimSketchMissing = 0xE0390194;
inline constexpr uint32_t kTrimSurfacesMissing = 0xE0390195;
inline constexpr uint32_t kTrimFaceMissing = 0xE0390196;
inline constexpr uint32_t kTrimBlankNotASurface = 0xE0390197;
inline constexpr uint32_t kThreadFacesNotCoaxial = 0xE03901D0;
inline constexpr uint32_t kThreadOfAnotherSize = 0xA03901D1;
inline constexpr uint32_t kThreadHasNoLength = 0xE03901D2;
inline constexpr uint32_t kMemberRowUnequal = 0xE0390248;
inline constexpr uint32_t kNoSuchMember = 0xE0390249;
inline constexpr uint32_t kNotAFamily = 0xE039024A;
inline constexpr uint32_t kFlatPatternName = 0x60390260;      // names a member's flat pattern
inline constexpr uint32_t kOldDeriveNotRebuilt = 0xE0390270;  // its argument is the derive
// Linked parts of early releases; the argument is the linked file.
inline constexpr uint32_t kLinkedFileUnreadable = 0xE0390290;
inline constexpr uint32_t kLinkNeedsObjectLinking = 0xE0390291;
inline constexpr uint32_t kLinkServerNotTaken = 0xE0390292;
inline constexpr uint32_t kPlainLinkCannotBind = 0xE0390293;
// A derived Kuplet whose value parameters or geometry the derive cannot take along.
inline constexpr uint32_t kKupletCannotBeDerived = 0xE0390280;

// Names that other features recognise a feature type by.
inline constexpr uint32_t kBoundaryPatch3dName = 0x600400A1;

}  // namespace TvxMessage
