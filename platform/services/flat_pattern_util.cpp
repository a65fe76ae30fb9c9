#include "platform/services/flat_pattern_util.h"

#include "platform/kernel/body.h"
#include "platform/model/bodies/body.h"
#include "platform/model/flat_pattern/lay_flat.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/simple_states.h"
#include "platform/storage/database.h"

namespace {

constexpr char kSource[] = "Services/FlatPattern";
// A derived flat pattern has neither a solid from its source nor a face to lay its body on.
constexpr uint32_t kNoFlatSolid = 0xE0010035;
// The derived part has a flat pattern of its own making, which a derive does not overwrite.
constexpr uint32_t kOwnFlatPattern = 0xE0010036;

// What a document keeps for the service: its two identifiers, and the one that it carries now.
class DocumentStage : public SvxInterface {
 public:
  static constexpr WyxGUID kId{"{0C4E92B7-1D85-4F3A-A6E0-73B9D25F8C41}"};

  WyxGUID compute = WyxGUID::Create();
  WyxGUID final_compute = WyxGUID::Create();
  WyxGUID current;
};

DocumentStage* StageOf(ZmoDatabase* document) {
  if (!document) return nullptr;
  if (auto* stage = document->Interfaces().Find<DocumentStage>(DocumentStage::kId)) return stage;
  auto made = std::make_shared<DocumentStage>();
  document->Interfaces().Add(DocumentStage::kId, made);
  return made.get();
}

// The solid of a derived flat pattern: the source's, or else the derived body laid flat.
WyxResult FlatSolidOf(const SvxDerivedFlatPattern& derived, ObxBODY& solid) {
  if (!derived.flat_bodies.empty() && derived.flat_bodies.front().second) {
    solid = derived.flat_bodies.front().second;
    return {};
  }
  ZmoRef<QoxBody> body = derived.body;
  if (!body && derived.flat_pattern) body = derived.flat_pattern.Peek()->GetSourceBody();
  if (!body || !derived.base_face) return WyxResult(kNoFlatSolid, kSource);
  ZuGeMatrix3d placement;
  return QoxLayFlat::LayFlat(body.Peek()->GetModelerBody(), derived.base_face, derived.settings,
                             solid, placement);
}

class FlatPatternUtil : public SvxFlatPatternUtil, public ZmoStaticInterface {
 public:
  FlatPatternUtil() : ZmoStaticInterface(kId) {}

  WyxResult CreateFlatPattern(const ZmoRef<QoxPart>& part, const ObxFACE& base_face,
                              const QoxFlatPattern::Settings& settings,
                              ZmoRef<QoxFlatPattern>& made) override {
    return QoxFlatPattern::Create(part, base_face, settings, made);
  }

  bool HasFlatPattern(const ZmoRef<QoxPart>& part) const override {
    return !QoxFlatPattern::Of(part).IsNull();
  }

  ZmoRef<QoxBody> GetFlatPatternBody(const ZmoRef<QoxFlatPattern>& flat_pattern) const override {
    return flat_pattern ? flat_pattern.Peek()->GetSourceBody() : nullptr;
  }

  bool GetBaseFaceOf(const ZmoRef<QoxPart>& part, ZmoRef<QoxFaceId>& face,
                     ZmoRef<QoxBool>& face_up) const override {
    const auto flat_pattern = QoxFlatPattern::Of(part);
    face = flat_pattern ? flat_pattern.Peek()->GetBaseFace() : nullptr;
    face_up = flat_pattern ? flat_pattern.Peek()->GetBaseFaceUp() : nullptr;
    return !face.IsNull();
  }

  bool GetFlatPatternSettings(const ZmoRef<QoxFlatPattern>& flat_pattern,
                              ZmoRef<QoxEnum>& alignment, ZmoRef<QoxEnum>& origin,
                              ZmoRef<QoxBool>& turned) const override {
    if (!flat_pattern) return false;
    alignment = flat_pattern.Peek()->GetAlignment();
    origin = flat_pattern.Peek()->GetOrigin();
    turned = flat_pattern.Peek()->GetTurned();
    return true;
  }

  bool GetFlatPatternMatrix(const ZmoRef<QoxFlatPattern>& flat_pattern,
                            ZuGeMatrix3d& matrix) const override {
    if (!flat_pattern || flat_pattern.Peek()->GetFlatBody().IsNULL()) return false;
    matrix = flat_pattern.Peek()->GetMatrix();
    return true;
  }

  WyxResult UpdateDerivedFlatPattern(QoxComputeContext*,
                                     const SvxDerivedFlatPattern& derived) override {
    if (!derived.part) return WyxResult(kNoFlatSolid, kSource);
    if (derived.flat_pattern && derived.flat_pattern.Peek()->FollowsSourceBody())
      return WyxResult(kOwnFlatPattern, kSource);
    ObxBODY solid;
    if (const WyxResult found = FlatSolidOf(derived, solid); !found.Succeeded()) {
      if (derived.flat_pattern) derived.flat_pattern->SetComatose();
      return found;
    }
    ZmoRef<QoxFlatPattern> flat_pattern = derived.flat_pattern;
    const bool is_new = !flat_pattern;
    if (is_new) {
      flat_pattern = QoxFlatPattern::CreateLaidOut(derived.part, {}, derived.settings);
      if (!flat_pattern) return WyxResult(kNoFlatSolid, kSource);
      flat_pattern->SetSource(derived.body, derived.base_face);
    } else {
      flat_pattern->SetSettings(derived.settings);
    }
    flat_pattern->SetMatrix(derived.matrix);
    flat_pattern->SetName(derived.text);
    const WyxResult updated = flat_pattern->Update(solid);
    if (solid != (derived.flat_bodies.empty() ? ObxBODY() : derived.flat_bodies.front().second))
      obx::delete_entity(solid);
    if (!updated.Succeeded() && is_new) QoxFlatPattern::Delete(flat_pattern);
    return updated;
  }

  WyxGUID GetComputeGuid(ZmoDatabase* document) const override {
    const DocumentStage* stage = StageOf(document);
    return stage ? stage->compute : WyxGUID();
  }
  WyxGUID GetFinalComputeGuid(ZmoDatabase* document) const override {
    const DocumentStage* stage = StageOf(document);
    return stage ? stage->final_compute : WyxGUID();
  }
  void SetDocumentGuid(ZmoDatabase* document, const WyxGUID& guid) override {
    if (DocumentStage* stage = StageOf(document)) stage->current = guid;
  }
  WyxGUID GetDocumentGuid(ZmoDatabase* document) const override {
    const DocumentStage* stage = StageOf(document);
    return stage ? stage->current : WyxGUID();
  }
};

FlatPatternUtil g_service;

}  // namespace
