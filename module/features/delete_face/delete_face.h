// The delete-face feature: takes faces out of a body, and leaves the gap, heals it, or removes the
// lumps that they belong to.
#pragma once

#include "platform/kernel/entity.h"
#include "platform/model/compute/preview_packet.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxDeleteFace {

inline constexpr WyxGUID g_guid{"{D3166E68-7163-4F33-9BA1-A661E82B3DDD}"};
// How one that is part of a direct edit appears in the browser.
inline constexpr WyxGUID g_guidDirectDelete{"{95D68B86-594C-4AC5-88EC-B7AF3BAFA7E1}"};

enum State {
  kFaces,        // QoxFaceSet, all of one body
  kHeal,         // QoxBool
  kDeleteLumps,  // QoxBool; goes before healing
  kBody,         // QoxMatchedBody; a compute narrows it to the body of the faces
};

}  // namespace QoxDeleteFace

ZmoRef<QoxTemplate> QoxDeleteFaceTemplateBuilder(ZmoSegment* segment);
WyxResult QoxDeleteFaceComputer(QoxComputeContext* context, QoxStates& states);
QoxBrowserRep QoxDeleteFaceBrowserRep(const ZmoRef<QoxInstance>& instance);
bool QoxDeleteFaceStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxDeleteFacePreviewPacket : public QoxFeaturePreviewPacket {
 public:
  using FaceGroups = std::vector<std::vector<ObxFACE>>;

  const FaceGroups& GetFaces() const { return faces_; }
  void SetFaces(const FaceGroups& faces) { faces_ = faces; }
  bool Heal() const { return heal_; }
  void Heal(bool heal) { heal_ = heal; }
  bool DeleteLump() const { return delete_lump_; }
  void DeleteLump(bool delete_lump) { delete_lump_ = delete_lump; }

 private:
  FaceGroups faces_;
  bool heal_ = true;
  bool delete_lump_ = false;
};

class QoxFeatureInterfaceDeleteFace final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceDeleteFace();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  QoxFeatExtLib::TypeOfBody TypeOfOutputBody(const Feature& feature) const override;
  // Finds the first of its faces that none of the candidates made.
  bool MatchPredecessors(const Feature& feature, const QoxNodeSet& candidates, uint32_t version,
                         QoxFeatExtLib::PredecessorMatch& match) const override;
};
