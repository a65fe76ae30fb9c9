// The messages that the module reports and the names that it shows, one row for each id, named for
// what the text says. The text of each id is in the resource library that its second byte names. A
// new message or name is a row here and a line in that library; no id is written anywhere else.
#pragma once

#include <cstdint>

#include "platform/model/diagnoses/feature_diagnoses.h"

namespace TvxMessage {

// Library 4, which the platform shares with every feature.
inline constexpr uint32_t kNoFaceSelected = 0xE00401C4;
// The value comes from the platform's diagnosis, so the two cannot drift apart;
// kNoParticipatingBody and kNotOneBody are taken over in the same way. Their numbers do not show
// in these rows, so look them up as well before giving a new row a number.
inline constexpr uint32_t kChangedNothing = QoxDiagBooleanHadNoEffect::kCode;
// An id reads in three parts: in 0xE00402BA, 0xE0 marks an error, 0x04 is the library and 0x02BA
// the number of the text within it. Names begin with 0x60 and warnings with 0xA0. The type is
// unsigned because the top bit of an error would make a signed 32-bit value negative.
inline constexpr uint32_t kNoSolidBody = 0xE00402BA;
inline constexpr uint32_t kProfileBroken = 0xE00403BD;
inline constexpr uint32_t kHollowingFailed = 0xE00403BE;
inline constexpr uint32_t kProfileNotClosed = 0xE00403C9;
inline constexpr uint32_t kProfileSweepsNothing = 0xE00403CA;
inline constexpr uint32_t kSizesMakeNoCoil = 0xE00403CE;
inline constexpr uint32_t kAxisThroughProfile = 0xE00403D0;
inline constexpr uint32_t kNoParticipatingBody = QoxDiagFeatureNoParticipatingBody::kCode;
inline constexpr uint32_t kBodyLeftOpen = 0xE00403F6;
// The rows are not in the order of their numbers: 0x03E6 stands after 0x03F6, and 0x03CD comes
// further down, after 0x041F. Search the whole group, not just its last row, to see whether a
// number is taken.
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
// Of the errors written out for library 4, the lowest number is 0x01C4 and the highest 0x044E. The
// names of that library further down end at 0x0112, so the two kinds do not meet.
inline constexpr uint32_t kNoThreadSize = 0xE0040211;
inline constexpr uint32_t kFacesNotOneSheet = 0xE0040401;

// Library 18.
inline constexpr uint32_t kPostHasNoTop = 0xE0120105;
// 0x12 is 18 in decimal. The failure codes of the replace-face group further down are of this
// library too, and fill 0x0169 to 0x016C, right below kReplacingFaceMissing at 0x016D. This group
// alone does not show which numbers are in use.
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
// Errors and names of library 57 draw on one series of numbers. From 0x0181 to 0x0199 every number
// is taken, by names up to 0x0190 and by errors from kWrapFailed at 0x0191 onwards, so no new row
// fits in between.
inline constexpr uint32_t kWrapBoundsNoRegion = 0xE0390192;
inline constexpr uint32_t kNotTwoSides = 0xE0390199;
inline constexpr uint32_t kBaseIsATool = 0xE039019E;
inline constexpr uint32_t kDerivedFeaturesFailed = 0xE03901A0;  // its argument lists the features
// The prefix sets the severity but does not open a second series: 0x01A1 is used up by this
// warning, and an error or a name with the same number would share its text.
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
// This row and the trim errors from 0x0193 to 0x0197 fill the gap that the head of the group
// leaves between kWrapBoundsNoRegion at 0x0192 and kNotTwoSides at 0x0199.
inline constexpr uint32_t kNoEdgesToExtend = 0xE0390198;
// 0x0A10 and 0x0A11 stand far above the other numbers of library 57 in this header, which end at
// 0x0293.
inline constexpr uint32_t kLoftCurvePointsNotPoints = 0xE0390A10;
inline constexpr uint32_t kLoftGuideNotOneWire = 0xE0390A11;
inline constexpr uint32_t kTrimPlaneMissing = 0xE0390193;
inline constexpr uint32_t kTrimSketchMissing = 0xE0390194;
inline constexpr uint32_t kTrimSurfacesMissing = 0xE0390195;
inline constexpr uint32_t kTrimFaceMissing = 0xE0390196;
inline constexpr uint32_t kTrimBlankNotASurface = 0xE0390197;
inline constexpr uint32_t kThreadFacesNotCoaxial = 0xE03901D0;
// A warning by its 0xA0, between two errors of the same series, 0x01D0 and 0x01D2. Copying the
// prefix of a neighbouring row would turn it into an error.
inline constexpr uint32_t kThreadOfAnotherSize = 0xA03901D1;
inline constexpr uint32_t kThreadHasNoLength = 0xE03901D2;
inline constexpr uint32_t kMemberRowUnequal = 0xE0390248;
inline constexpr uint32_t kNoSuchMember = 0xE0390249;
inline constexpr uint32_t kNotAFamily = 0xE039024A;
// A name in the midst of errors, hence 0x60. Its number still comes out of the same series, so no
// error may take 0x0260.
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

// The names of the features and of their states, a group for each. The library is the second
// byte of the id.

// Taper.
inline constexpr uint32_t kTaperEdgeName = 0x60040033;
inline constexpr uint32_t kTaperEdgeTemplateName = 0x6004009E;
inline constexpr uint32_t kTaperShadowName = 0x60040034;
// From here the group is in library 57, while the feature's own names above are in library 4. The
// groups below that list states split the same way, the feature in 4 and its states in 57, with
// kRibDirectionVectorName in library 56 as the exception.
inline constexpr uint32_t kTaperPullName = 0x60390087;
inline constexpr uint32_t kTaperFacesName = 0x60390088;
inline constexpr uint32_t kTaperFixedEdgesName = 0x60390089;
inline constexpr uint32_t kTaperAngleName = 0x6039008A;
inline constexpr uint32_t kTaperBodyName = 0x6039008B;
// An id cannot be worked out from the first one and a row's position: this is the fifth row after
// kTaperPullName, yet 0x0087 + 5 is 0x008C and not 0x00FE. The states of this group are spread
// from 0x0087 to 0x017E, with those of other features in between.
inline constexpr uint32_t kTaperDimensionsName = 0x603900FE;
inline constexpr uint32_t kTaperTypeName = 0x60390146;
inline constexpr uint32_t kTaperFlag7Name = 0x6039014A;
inline constexpr uint32_t kTaperSecondAngleName = 0x60390145;
inline constexpr uint32_t kTaperFixedObjectTypeName = 0x60390147;
inline constexpr uint32_t kTaperFixedFacesName = 0x60390148;
inline constexpr uint32_t kTaperFixedPlaneName = 0x60390149;
inline constexpr uint32_t kTaperSplitBodyName = 0x6039014B;
inline constexpr uint32_t kTaperPartingLineName = 0x6039014C;
inline constexpr uint32_t kTaperReblendName = 0x6039017A;
inline constexpr uint32_t kTaperSplitToolName = 0x6039017B;
inline constexpr uint32_t kTaperDirectionName = 0x6039017C;
inline constexpr uint32_t kTaperReverseName = 0x6039017D;
inline constexpr uint32_t kTaperFlag18Name = 0x6039017E;
// Low numbers can turn up late in a group: this row and the next hold 0x0090 and 0x0091, and
// 0x0092 belongs to kBoundaryPatchGuideRailsName.
inline constexpr uint32_t kTaperMaterialAddName = 0x60390090;
inline constexpr uint32_t kTaperAbsoluteAngleName = 0x60390091;

// Extend.
inline constexpr uint32_t kExtendName = 0x600400C4;
// The Extend states run without a gap from 0x015C to 0x0163. The number before them is
// kTrimFaceName's and the one after is kThickenApproxToleranceName's, so a further state has to
// take its number from elsewhere.
inline constexpr uint32_t kExtendEdgesName = 0x6039015C;
inline constexpr uint32_t kExtendExtensionTypeName = 0x6039015D;
inline constexpr uint32_t kExtendTerminationTypeName = 0x6039015E;
inline constexpr uint32_t kExtendDistanceName = 0x6039015F;
inline constexpr uint32_t kExtendToSurfaceName = 0x60390160;
inline constexpr uint32_t kExtendToPlaneName = 0x60390161;
inline constexpr uint32_t kExtendExtendTerminationName = 0x60390162;
inline constexpr uint32_t kExtendBlankBodyName = 0x60390163;

// Trim.
inline constexpr uint32_t kTrimName = 0x600400C3;
inline constexpr uint32_t kTrimToolKindName = 0x60390152;
inline constexpr uint32_t kTrimSurfacesName = 0x60390153;
inline constexpr uint32_t kTrimProfileName = 0x60390154;
inline constexpr uint32_t kTrimPlaneName = 0x60390155;
// Out of line with its neighbours: 0x0156 goes to the blank in the next row, and 0x0158 to 0x015A
// to the boundary patch.
inline constexpr uint32_t kTrimFaceName = 0x6039015B;
inline constexpr uint32_t kTrimBlankName = 0x60390156;
inline constexpr uint32_t kTrimRegionsName = 0x60390157;

// Thicken and offset.
inline constexpr uint32_t kThickenName = 0x60040073;
// Library 4 has no gap from 0x0105 to 0x0112, but the numbers are dealt out over many groups:
// 0x0107 here, 0x0108 to the direct delete, 0x010C to the freeform body, 0x0111 to the ruled
// surface. A new feature name cannot take one of them.
inline constexpr uint32_t kThickenDirectThickenName = 0x60040107;
inline constexpr uint32_t kThickenOffsetSurfaceName = 0x60040082;
inline constexpr uint32_t kThickenOverridesName = 0x60390115;
inline constexpr uint32_t kThickenOperationName = 0x60390111;
inline constexpr uint32_t kThickenReverseName = 0x60390112;
inline constexpr uint32_t kThickenTwoWayName = 0x60390113;
inline constexpr uint32_t kThickenAutoFaceChainName = 0x60390114;
inline constexpr uint32_t kThickenQuiltName = 0x6039011A;
inline constexpr uint32_t kThickenQuiltDistanceName = 0x6039011B;
inline constexpr uint32_t kThickenQuiltModeName = 0x6039011C;
inline constexpr uint32_t kThickenDimensionsName = 0x6039011D;
inline constexpr uint32_t kThickenVerticalFacesName = 0x6039013F;
inline constexpr uint32_t kThickenApproxToleranceName = 0x60390164;
inline constexpr uint32_t kThickenApproxTypeName = 0x60390165;
inline constexpr uint32_t kThickenApproxComputeTypeName = 0x60390166;
inline constexpr uint32_t kThickenAutoBlendName = 0x60390179;
inline constexpr uint32_t kThickenReblendName = 0x60390188;

// Split body.
inline constexpr uint32_t kSplitBodyName = 0x600400DB;
inline constexpr uint32_t kSplitBodyToolsName = 0x6039016F;
// 0x0170 is also the number of kReducedMemoryLabelSuffix, without a clash: the second byte is 0x38
// there and 0x39 here, so the texts come from libraries 56 and 57. A number has to be unique only
// within its library.
inline constexpr uint32_t kSplitBodyBlankName = 0x60390170;
inline constexpr uint32_t kSplitBodyVolumeDataName = 0x60390171;
inline constexpr uint32_t kSplitBodyResultsName = 0x60390172;

// Split.
inline constexpr uint32_t kSplitName = 0x60040031;
inline constexpr uint32_t kSplitMethodName = 0x6039007F;
inline constexpr uint32_t kSplitToolKindName = 0x60390080;
inline constexpr uint32_t kSplitFacesName = 0x60390081;
inline constexpr uint32_t kSplitWiresName = 0x60390082;
inline constexpr uint32_t kSplitPlaneName = 0x60390083;
inline constexpr uint32_t kSplitAllFacesName = 0x60390084;
inline constexpr uint32_t kSplitSideName = 0x60390085;
inline constexpr uint32_t kSplitResultsName = 0x60390086;

// Rib.
inline constexpr uint32_t kRibName = 0x6004004F;
inline constexpr uint32_t kRibProfileName = 0x603900CC;
inline constexpr uint32_t kRibDirectionName = 0x603900CD;
inline constexpr uint32_t kRibDistanceName = 0x603900CE;
inline constexpr uint32_t kRibTerminationName = 0x603900CF;
// The second byte is 0x38, unlike that of the neighbouring rows. Changing it to 0x39 to match them
// would look for text 0x0024 in another library.
inline constexpr uint32_t kRibDirectionVectorName = 0x60380024;
inline constexpr uint32_t kRibDimensionsName = 0x603900D1;
inline constexpr uint32_t kRibTaperName = 0x603900D3;
inline constexpr uint32_t kRibHoldAtRootName = 0x603900D4;
// The numbers run against the rows here: draft 0x0183, offset 0x0182, diameter 0x0181, then
// centres 0x0184. Only the written value ties a name to its text, so rows may be moved freely, but
// values must not be exchanged to put them in order.
inline constexpr uint32_t kRibPostDraftName = 0x60390183;
inline constexpr uint32_t kRibPostOffsetName = 0x60390182;
inline constexpr uint32_t kRibPostDiameterName = 0x60390181;
inline constexpr uint32_t kRibPostCentersName = 0x60390184;
inline constexpr uint32_t kRibPostTransformName = 0x60390185;

// Decal.
inline constexpr uint32_t kDecalName = 0x60040081;
inline constexpr uint32_t kDecalPicturesName = 0x6039013C;
inline constexpr uint32_t kDecalFaceName = 0x6039013D;
inline constexpr uint32_t kDecalWrapName = 0x6039013E;
inline constexpr uint32_t kDecalTextsName = 0x60390151;

// Feature template.
inline constexpr uint32_t kFeatureTemplateName = 0x60040098;

// Thread.
inline constexpr uint32_t kThreadName = 0x60040050;
inline constexpr uint32_t kThreadFacesName = 0x603900D6;
inline constexpr uint32_t kThreadFullLengthName = 0x603900D7;
inline constexpr uint32_t kThreadDisplayedName = 0x603900D8;
inline constexpr uint32_t kThreadLengthName = 0x603900D9;
inline constexpr uint32_t kThreadOffsetName = 0x603900DA;
inline constexpr uint32_t kThreadStartEdgeName = 0x603900DD;
inline constexpr uint32_t kThreadReversedName = 0x603900EA;
inline constexpr uint32_t kThreadDimensionsName = 0x603900FD;

// Ruled surface.
inline constexpr uint32_t kRuledSurfaceName = 0x60040111;
inline constexpr uint32_t kRuledSurfaceSweepEdgesName = 0x6039018A;
inline constexpr uint32_t kRuledSurfaceEdgeFaceSetsName = 0x60390189;
inline constexpr uint32_t kRuledSurfaceTypeName = 0x6039018B;
inline constexpr uint32_t kRuledSurfaceDistanceName = 0x6039018C;
inline constexpr uint32_t kRuledSurfaceHostFlag5Name = 0x6039018D;
inline constexpr uint32_t kRuledSurfaceHostFlag6Name = 0x6039018E;
inline constexpr uint32_t kRuledSurfaceDirectionName = 0x6039018F;
inline constexpr uint32_t kRuledSurfaceNamedBodiesName = 0x60390190;
// The states after these go unnamed: their names would carry the numbers, and so share the texts,
// of the errors from kWrapFailed to kTrimBlankNotASurface.

// Fill and drain.
inline constexpr uint32_t kFillDrainName = 0x600400C1;
inline constexpr uint32_t kFillDrainLimitsName = 0x6039014F;
inline constexpr uint32_t kFillDrainFillName = 0x60390150;

// Replace face.
inline constexpr uint32_t kReplaceFaceName = 0x6004007C;
inline constexpr uint32_t kReplaceFaceFacesName = 0x60390125;
inline constexpr uint32_t kReplaceFacePlanesName = 0x60390127;
// The flag goes unnamed: its name would share its number, and so its text, with kTrimFaceMissing.
// The kernel's codes of a failed replacement that its diagnosis tells apart, each named for the
// kind of failure it gives.
inline constexpr uint32_t kReplaceFaceFailureOfKind0 = 0xE012016A;
// The kind is no offset into the codes: kinds 0 and 1 are 0x016A and 0x016B, but kind 2 is 0x0169.
// Taking 0x016A from a code would give 2 for 0x016C, which is kind 7, so a code has to be compared
// with each constant.
inline constexpr uint32_t kReplaceFaceFailureOfKind1 = 0xE012016B;
inline constexpr uint32_t kReplaceFaceFailureOfKind2 = 0xE0120169;
inline constexpr uint32_t kReplaceFaceFailureOfKind3 = 0xE012014D;
inline constexpr uint32_t kReplaceFaceFailureOfKind4 = 0xE012014E;
inline constexpr uint32_t kReplaceFaceFailureOfKind5 = 0xE012014F;
inline constexpr uint32_t kReplaceFaceFailureOfKind6 = 0xE0120147;
inline constexpr uint32_t kReplaceFaceFailureOfKind7 = 0xE012016C;

// Minimum distance of a freeform body.
inline constexpr uint32_t kMiniDistanceConstraintStem = 0x6004010F;
inline constexpr uint32_t kMiniDistanceFolderName = 0x60040110;

// Freeform body.
inline constexpr uint32_t kTsplineName = 0x6004010C;

// Matched edge of a freeform body.
inline constexpr uint32_t kMatchEdgeConstraintStem = 0x6004010D;
inline constexpr uint32_t kMatchEdgeFolderName = 0x6004010E;

// Emboss.
inline constexpr uint32_t kEmbossName = 0x6004007E;
inline constexpr uint32_t kEmbossProfilesName = 0x6039012D;
inline constexpr uint32_t kEmbossDepthName = 0x6039012E;
inline constexpr uint32_t kEmbossTaperName = 0x6039012F;
inline constexpr uint32_t kEmbossOperationName = 0x60390130;
inline constexpr uint32_t kEmbossDirectionName = 0x60390131;
inline constexpr uint32_t kEmbossReverseName = 0x60390132;
inline constexpr uint32_t kEmbossCapWithPlanesName = 0x60390133;
inline constexpr uint32_t kEmbossWrapName = 0x60390134;
inline constexpr uint32_t kEmbossDimensionsName = 0x60390135;
// The states above run from 0x012D to 0x0135; this one jumps to 0x0142, past numbers that other
// groups hold, such as kLoftRailsName at 0x0139 and kDecalPicturesName at 0x013C.
inline constexpr uint32_t kEmbossWrapFaceName = 0x60390142;

// Shell.
inline constexpr uint32_t kShellName = 0x60040030;
inline constexpr uint32_t kShellTypeName = 0x60390031;
inline constexpr uint32_t kShellRemovedFacesName = 0x60390032;
inline constexpr uint32_t kShellOverridesName = 0x60390033;
inline constexpr uint32_t kShellThicknessName = 0x60390034;
inline constexpr uint32_t kShellDimensionsName = 0x603900FA;
// These three match the approximation states of thicken, which hold 0x0164 to 0x0166 in the same
// order: tolerance, type, compute type. Each feature has ids of its own, so a change to a shell
// text leaves the one for thicken alone.
inline constexpr uint32_t kShellApproxToleranceName = 0x60390167;
inline constexpr uint32_t kShellApproxTypeName = 0x60390168;
inline constexpr uint32_t kShellApproxComputeTypeName = 0x60390169;

// Delete face.
inline constexpr uint32_t kDeleteFaceName = 0x60040078;
inline constexpr uint32_t kDeleteFaceDirectDeleteName = 0x60040108;
inline constexpr uint32_t kDeleteFaceFacesName = 0x6039011F;
inline constexpr uint32_t kDeleteFaceOptionName = 0x60390120;

// Boundary patch.
inline constexpr uint32_t kBoundaryPatchName = 0x600400CE;
inline constexpr uint32_t kBoundaryPatchWiresName = 0x6039014D;
inline constexpr uint32_t kBoundaryPatchBodyName = 0x6039014E;
inline constexpr uint32_t kBoundaryPatchBoundaryName = 0x60390158;
inline constexpr uint32_t kBoundaryPatchSegmentsName = 0x60390159;
inline constexpr uint32_t kBoundaryPatchFactorName = 0x6039015A;
inline constexpr uint32_t kBoundaryPatchGuideRailsName = 0x60390092;

// Combine.
inline constexpr uint32_t kCombineName = 0x600400DD;
inline constexpr uint32_t kCombineBaseName = 0x60390173;
inline constexpr uint32_t kCombineToolsName = 0x60390174;
inline constexpr uint32_t kCombineKeepToolsName = 0x60390175;
inline constexpr uint32_t kCombineOperationName = 0x60390176;

// Transformation, and the direct edits it appears as.
inline constexpr uint32_t kTransformationName = 0x600400DA;
inline constexpr uint32_t kTransformationBodiesName = 0x60390177;
inline constexpr uint32_t kTransformationTransformsName = 0x60390178;
inline constexpr uint32_t kTransformationDimensionsName = 0x60390187;
// From here on the rows name the feature itself again, by the edit it appears as, and so return to
// library 4. They are not one run: 0x0107 and 0x0108 belong to the direct forms of thicken and
// delete face.
inline constexpr uint32_t kTransformationDirectMoveName = 0x60040105;
inline constexpr uint32_t kTransformationDirectRotateName = 0x60040106;
inline constexpr uint32_t kTransformationDirectSnapToBedName = 0x60040109;
inline constexpr uint32_t kTransformationDirectScaleName = 0x60040112;
inline constexpr uint32_t kTransformationSnapToWallsName = 0x6004010A;
inline constexpr uint32_t kTransformationRotateToWallsName = 0x6004010B;

// Loft.
inline constexpr uint32_t kLoftName = 0x6004002B;
inline constexpr uint32_t kLoftSurfaceLoftName = 0x60040052;
inline constexpr uint32_t kLoftSectionsName = 0x6039003B;
inline constexpr uint32_t kLoftOperationName = 0x6039003E;
inline constexpr uint32_t kLoftClosedName = 0x6039003C;
inline constexpr uint32_t kLoftPointSetsName = 0x6039003D;
inline constexpr uint32_t kLoftOldBodyName = 0x6039003F;
// The loft states come in three stretches: 0x003B to 0x0041, then 0x0139 and 0x013A, then 0x016A
// and 0x016B. The second stretch is set in before 0x0040, so the rows step up here and back down
// two rows later.
inline constexpr uint32_t kLoftRailsName = 0x60390139;
inline constexpr uint32_t kLoftCurvePointsName = 0x6039013A;
inline constexpr uint32_t kLoftFlag9Name = 0x60390040;
inline constexpr uint32_t kLoftTypeName = 0x60390041;
inline constexpr uint32_t kLoftAreaPointsName = 0x6039016A;
inline constexpr uint32_t kLoftDimensionsName = 0x6039016B;

// Freeform.
inline constexpr uint32_t kFreeformName = 0x600400F2;

// Coil.
inline constexpr uint32_t kCoilName = 0x60040027;
// The coil states are one unbroken run in row order, 18 ids from 0x0052 to 0x0063. A state added
// in the middle must take a number from outside the run: shifting the later ids would tie each of
// them to its neighbour's text.
inline constexpr uint32_t kCoilOperationName = 0x60390052;
inline constexpr uint32_t kCoilProfileName = 0x60390053;
inline constexpr uint32_t kCoilAxisName = 0x60390054;
inline constexpr uint32_t kCoilReverseAxisName = 0x60390055;
inline constexpr uint32_t kCoilLeftHandedName = 0x60390056;
inline constexpr uint32_t kCoilTypeName = 0x60390057;
inline constexpr uint32_t kCoilPitchName = 0x60390058;
inline constexpr uint32_t kCoilRevolutionsName = 0x60390059;
inline constexpr uint32_t kCoilHeightName = 0x6039005A;
inline constexpr uint32_t kCoilTaperName = 0x6039005B;
inline constexpr uint32_t kCoilStartIsFlatName = 0x6039005C;
inline constexpr uint32_t kCoilStartTransitionName = 0x6039005D;
inline constexpr uint32_t kCoilStartFlatName = 0x6039005E;
inline constexpr uint32_t kCoilEndIsFlatName = 0x6039005F;
inline constexpr uint32_t kCoilEndTransitionName = 0x60390060;
inline constexpr uint32_t kCoilEndFlatName = 0x60390061;
inline constexpr uint32_t kCoilBodyName = 0x60390062;
inline constexpr uint32_t kCoilDimensionsName = 0x60390063;

// Stitch.
inline constexpr uint32_t kStitchName = 0x60040084;
inline constexpr uint32_t kStitchSheetsName = 0x60390144;
inline constexpr uint32_t kStitchToleranceName = 0x6039016D;

// Surface body initializer.
inline constexpr uint32_t kSurfaceBodyInitializerName = 0x6004005B;

// Occurrence feature.
inline constexpr uint32_t kOccFeatureName = 0x6004004E;

// Derived body copier.
inline constexpr uint32_t kDerivedBodyCopierName = 0x600400DC;

// Work body initializer.
inline constexpr uint32_t kWorkBodyInitializerName = 0x60040071;

// Composite body initializer.
inline constexpr uint32_t kCompositeBodyInitializerName = 0x6004005C;

// Body initializer.
inline constexpr uint32_t kBodyInitializerName = 0x6004003C;

// Derived surfaces.
inline constexpr uint32_t kSurfaceLabelSuffix = 0x60390186;

// Linked part.
inline constexpr uint32_t kLinkedPartName = 0x60040099;

// What a derived assembly calls what has no name of its own.
inline constexpr uint32_t kNamelessAssemblyName = 0x604BA8FE;
// This name and the next are in library 4, whereas kNamelessAssemblyName has 0x4B as its second
// byte, which is library 75, and none of the groups of errors at the top is for that one.
inline constexpr uint32_t kNamelessSurfaceName = 0x6004006F;
inline constexpr uint32_t kNamelessSketchName = 0x6004003A;

// What the host's simplifying service says of the features it would take out of a shrinkwrap.
inline constexpr uint32_t kSimplifyFeaturesStay =
    0xA0390231;                                             // a warning; its argument is the part
// The size goes in ahead of the count; exchanged, the two would show in each other's place. The
// numbers from 0x0230 to 0x0235 all concern simplifying, beginning with the error
// kHostCannotSimplify, and the prefix alone tells error, warning and names apart.
inline constexpr uint32_t kSimplifyHolesName = 0x60390232;  // the arguments: the size, the count
inline constexpr uint32_t kSimplifyCutsName = 0x60390233;
inline constexpr uint32_t kSimplifyFilletsName = 0x60390234;
inline constexpr uint32_t kSimplifyChamfersName = 0x60390235;

}  // namespace TvxMessage
