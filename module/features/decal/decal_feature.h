// The stored classes of a decal: the feature, and the set of its texts.
#pragma once

#include "platform/model/features/feature.h"
#include "platform/model/sketches/annotations.h"
#include "platform/model/states/simple_states.h"

namespace QoxDecal {

// Of a QoxDecalFeature.
enum State {
  kPictures,  // QoxPictureSet
  kFace,      // QoxFace
  kWrap,      // QoxBool
  kBody,      // QoxMatchedBody; a compute points it at the body of the face
  kTexts,     // QoxTextStringSet
};

}  // namespace QoxDecal

class QoxTextStringSet : public QoxStateSet {
  ZMO_CLASS(QoxTextStringSet, QoxStateSet);

 public:
  QoxTextStringSet() = default;
  explicit QoxTextStringSet(const ZmoRef<QoxFragment>& fragment) : QoxStateSet(fragment) {}

  std::vector<ZmoRef<QoxString>> GetStrings() const { return GetMembersOf<QoxString>(); }
  // Passes over a state that is no QoxString.
  void Add(const ZmoRef<QoxState>& member) override;
  void Clear() override { SetMembers({}); }
  // Gives another set of texts the same ones.
  void PassValue(const ZmoRef<QoxState>& target) const;
};

class QoxDecalFeature : public QoxFeature {
  ZMO_CLASS(QoxDecalFeature, QoxFeature);

 public:
  QoxDecalFeature(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTemplate>& of,
                  const ZmoRef<QoxPictureSet>& pictures, bool is_wrapped,
                  const ZmoRef<QoxTextStringSet>& texts, const ZmoRef<QoxPlanarSketch>& sketch);

  const ZmoRef<QoxPictureSet>& GetPictureSet() const { return pictures_; }
  const ZmoRef<QoxTextStringSet>& GetTextStringSet() const { return texts_; }
  const ZmoRef<QoxPlanarSketch>& GetSketch() const { return sketch_; }
  // The first of the set; null when it has none.
  ZmoRef<QoxPicture> GetPicture() const;
  // In place of all that the set holds.
  void SetPicture(const ZmoRef<QoxPicture>& picture);

  // For hosts. The compute goes by the feature's wrap state.
  bool IsDecalWrappedToFace() const { return is_wrapped_; }
  void SetIsDecalWrappedToFace(bool is_wrapped) { is_wrapped_ = is_wrapped; }
  bool IfApplyMask() const { return options_ & kApplyMask; }
  void SetIfApplyMask(bool apply) { SetOption(kApplyMask, apply); }

  bool IfExtendToAdjacentFaces() const { return options_ & kExtendToAdjacentFaces; }
  void SetIfExtendToAdjacentFaces(bool extend) { SetOption(kExtendToAdjacentFaces, extend); }

  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  enum Option : uint32_t { kReserved = 0x1, kApplyMask = 0x2, kExtendToAdjacentFaces = 0x4 };

  QoxDecalFeature() = default;
  void SetOption(Option option, bool on);
  void Fields(ZmoFields& f);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);

  ZmoRef<QoxPictureSet> pictures_;
  bool is_wrapped_ = false;
  uint32_t options_ = kReserved | kApplyMask;
  ZmoRef<QoxTextStringSet> texts_;
  ZmoRef<QoxPlanarSketch> sketch_;
};

namespace QoxDecalUtil {

// The decal that a face of the body is marked with; null when the node is none.
ZmoRef<QoxDecalFeature> GetDecalFeatureFromId(uint32_t node_id, const ZmoRef<QoxBody>& body);

}  // namespace QoxDecalUtil
