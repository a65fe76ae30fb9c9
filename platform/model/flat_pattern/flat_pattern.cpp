/*
 * Makes, updates and removes a part's flat pattern, and keeps the two linked. An attribute on the
 * part leads to the flat pattern and part_ leads back, so both ways of making one ask Of first and
 * attach the link themselves. Create lays a body flat and records its base face, which Update
 * finds again to repeat the work. A flat pattern from CreateLaidOut skips that and takes copies of
 * the solids handed to it.
 */
#include "platform/model/flat_pattern/flat_pattern.h"

#include "platform/kernel/body.h"
#include "platform/kernel/partition.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/attribute.h"
#include "platform/model/core/fragment.h"
#include "platform/model/flat_pattern/lay_flat.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/simple_states.h"
#include "platform/storage/define_class.h"

namespace {

constexpr char kSource[] = "Model/FlatPattern";
constexpr uint32_t kHasFlatPattern = 0xE0010034;

}  // namespace

// The part's link to its flat pattern.
class QoxFlatPatternAttribute : public QoxAttribute {
  ZMO_CLASS(QoxFlatPatternAttribute, QoxAttribute);

 public:
  QoxFlatPatternAttribute(const ZmoRef<QoxPart>& part, const ZmoRef<QoxFlatPattern>& flat_pattern)
      : QoxAttribute(part), flat_pattern(flat_pattern) {}

  ZmoRef<QoxFlatPattern> flat_pattern;

 private:
  QoxFlatPatternAttribute() = default;
  void Fields(ZmoFields& f) { f(flat_pattern); }
};

class QoxFlatPatternAlignmentEnum : public QoxEnumOf<QoxFlatPattern::Alignment> {
  ZMO_CLASS(QoxFlatPatternAlignmentEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

class QoxFlatPatternOriginEnum : public QoxEnumOf<QoxFlatPattern::Origin> {
  ZMO_CLASS(QoxFlatPatternOriginEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

ZMO_DEFINE(QoxFlatPattern, "{6A0E5C3B-8F21-4D7A-9B46-2C81E0F37D95}", .flags = kZmoNotCloneable);
ZMO_DEFINE(QoxFlatPatternAttribute, "{B3D94E27-51C8-4A0F-86E2-7F19C4A25B60}",
           .flags = kZmoNotCloneable);
ZMO_DEFINE(QoxFlatPatternAlignmentEnum, "{2F7C81D4-36A9-4E5B-A0C8-91D5E64B7A13}");
ZMO_DEFINE(QoxFlatPatternOriginEnum, "{D85A13F6-C247-4B90-8E3D-05A6F9B21C74}");

ZmoRef<QoxFlatPattern> QoxFlatPattern::Of(const ZmoRef<QoxPart>& part) {
  if (!part || ZmoIs<QoxFlatPattern>(part)) return {};
  const auto link = part.Peek()->FindAttribute<QoxFlatPatternAttribute>();
  return link ? link.Peek()->flat_pattern : nullptr;
}

// The base class is set up first, so GetFragment can already serve the setting objects made here.
// The link on the part is not made here: until Create or CreateLaidOut adds it, Of doesn't find
// the flat pattern.
QoxFlatPattern::QoxFlatPattern(const ZmoRef<QoxPart>& part)
    : QoxPart(WithFragment{}),
      part_(part),
      base_face_up_(Zmo::New<QoxBool>(this, GetFragment(), false)),
      alignment_(Zmo::New<QoxFlatPatternAlignmentEnum>(this, GetFragment(), Alignment::kAsLaid)),
      origin_(Zmo::New<QoxFlatPatternOriginEnum>(this, GetFragment(), Origin::kFromPart)),
      turned_(Zmo::New<QoxBool>(this, GetFragment(), false)) {
  GetStoredSolidBody()->MakeDefaultBrowserLabel();
}

WyxResult QoxFlatPattern::Create(const ZmoRef<QoxPart>& part, const ObxFACE& base_face,
                                 const Settings& settings, ZmoRef<QoxFlatPattern>& made) {
  // Cleared first, so that the caller holds null after any failure below.
  made = nullptr;
  if (!part || Of(part)) return WyxResult(kHasFlatPattern, kSource);
  const auto body = part->GetBody(base_face);
  ObxBODY flat;
  ZuGeMatrix3d placement;
  // Laid flat before any object is made, so a failure leaves the part unchanged. A face that no
  // body of the part holds gives an empty body here, which LayFlat refuses.
  if (const WyxResult laid = QoxLayFlat::LayFlat(body ? body->GetModelerBody() : ObxBODY(),
                                                 base_face, settings, flat, placement);
      !laid.Succeeded())
    return laid;

  made = Zmo::New<QoxFlatPattern>(part, part);
  made->source_body_ = body;
  // The id names a face of the part and lives in the part's fragment, not in the flat pattern's
  // own, so BeforeDestroy has to remove it explicitly.
  made->base_face_ = Zmo::New<QoxFaceId>(part, part->GetFragment(), base_face);
  made->SetSettings(settings);
  made->matrix_ = placement;
  made->GetStoredSolidBody()->SetModelerBody(flat);
  Zmo::New<QoxFlatPatternAttribute>(part, part, made);
  return {};
}

ZmoRef<QoxFlatPattern> QoxFlatPattern::CreateLaidOut(const ZmoRef<QoxPart>& part,
                                                     const ObxBODY& flat,
                                                     const Settings& settings) {
  if (!part || Of(part)) return {};
  const auto made = Zmo::New<QoxFlatPattern>(part, part);
  // From here on Update takes the solids that it is given and never looks for a base face.
  made->follows_source_body_ = false;
  made->SetSettings(settings);
  Zmo::New<QoxFlatPatternAttribute>(part, part, made);
  // Without a solid the flat pattern is still made, and a later Update can supply one.
  if (flat) (void)made->TakeCopy(flat);
  return made;
}

void QoxFlatPattern::Delete(const ZmoRef<QoxFlatPattern>& flat_pattern) {
  Zmo::Destroy(flat_pattern);
}

void QoxFlatPattern::BeforeDestroy() {
  // The link hangs on the part, so it is taken off here; otherwise the part would keep an
  // attribute for a flat pattern that is gone. The base class comes last, while the members are
  // still needed.
  if (part_)
    if (const auto link = part_->FindAttribute<QoxFlatPatternAttribute>()) Zmo::Destroy(link);
  Zmo::Destroy(base_face_);
  QoxPart::BeforeDestroy();
}

QoxFlatPattern::Settings QoxFlatPattern::GetSettings() const {
  Settings settings;
  // A setting object that is absent leaves the default of Settings in place.
  if (alignment_) settings.alignment = static_cast<Alignment>(alignment_.Peek()->GetValue());
  if (origin_) settings.origin = static_cast<Origin>(origin_.Peek()->GetValue());
  if (turned_) settings.turned = turned_.Peek()->GetValue();
  if (base_face_up_) settings.base_face_up = base_face_up_.Peek()->GetValue();
  return settings;
}

// Lays nothing flat itself: a flat pattern that follows its body uses the new values at its next
// Update. Unlike GetSettings, this needs all four objects to exist, which Fields checks on
// loading.
void QoxFlatPattern::SetSettings(const Settings& settings) {
  alignment_->SetValue(static_cast<int32_t>(settings.alignment));
  origin_->SetValue(static_cast<int32_t>(settings.origin));
  turned_->SetValue(settings.turned);
  base_face_up_->SetValue(settings.base_face_up);
}

void QoxFlatPattern::SetSource(const ZmoRef<QoxBody>& body, const ObxFACE& base_face) {
  source_body_ = body;
  // The old id goes in any case. A new one is made only for a face that lies on a body of the
  // part, so passing a null face just clears the record.
  Zmo::Destroy(base_face_);
  if (part_ && base_face && part_->GetBody(base_face))
    base_face_ = Zmo::New<QoxFaceId>(part_, part_->GetFragment(), base_face);
}

ObxBODY QoxFlatPattern::GetFlatBody() const {
  const auto& stored = GetStoredSolidBody();
  return stored ? stored.Peek()->GetModelerBody() : ObxBODY();
}

// The caller keeps its own body. The stored solid is replaced only once the copy has succeeded, so
// a failed copy leaves the last one standing.
WyxResult QoxFlatPattern::TakeCopy(const ObxBODY& flat) {
  ObxBODY copy;
  const WyxResult copied = obx::copy_body(flat, copy, ObxScratchPartition::GetScratchPartition());
  if (copied.Succeeded()) GetStoredSolidBody()->SetModelerBody(copy);
  return copied;
}

WyxResult QoxFlatPattern::Update(const ObxBODY& flat) {
  WyxResult result;
  if (!follows_source_body_) {
    // Its solid comes from elsewhere, and so does its health.
    if (!flat) return {};
    result = TakeCopy(flat);
  } else {
    // The stored id may match several entities, or none after the part has changed. The first
    // match that is a face is taken.
    ObxFACE face;
    if (base_face_)
      for (const ObxENTITY& match : base_face_.Peek()->Match())
        if (const ObxFACE matched(match); matched && !face) face = matched;
    const ObxBODY body = source_body_ ? source_body_.Peek()->GetModelerBody() : ObxBODY();
    ObxBODY laid;
    ZuGeMatrix3d placement;
    // The settings are read afresh, so changes since the last update take effect here. Without a
    // face the body isn't tried at all.
    result = face ? QoxLayFlat::LayFlat(body, face, GetSettings(), laid, placement)
                  : WyxResult(QoxLayFlat::kBaseFaceLost, kSource);
    if (result.Succeeded()) {
      // The matrix and the solid change together, so GetMatrix keeps describing the solid that is
      // stored, also after a failed update.
      matrix_ = placement;
      GetStoredSolidBody()->SetModelerBody(laid);
    }
  }
  // Reached by both kinds of flat pattern; only the early return above leaves the state as it was.
  if (result.Succeeded())
    SetHealthy();
  else
    SetComatose();
  return result;
}

void QoxFlatPattern::Fields(ZmoFields& f) {
  f(part_);
  f(follows_source_body_);
  f(source_body_);
  f(base_face_);
  f(base_face_up_);
  f(alignment_);
  f(origin_);
  f(turned_);
  f(matrix_);
  f(name_);
  // These are used elsewhere without a check, so loading fails without them. The source body and
  // the base face may be absent, as they are for a flat pattern laid out from a given solid.
  if (f.IsLoading() && !(part_ && base_face_up_ && alignment_ && origin_ && turned_))
    f.Fail(L"A flat pattern is incomplete.");
}
