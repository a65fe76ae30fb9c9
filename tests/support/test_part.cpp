/*
 * Wraps one part document on disk and checks the bodies made in it. Edits to the model go through
 * Add, Import or Reimport, each ending in a recompute whose result is kept for later messages. The
 * document is looked up by path at each use, so a test can save, close and reopen it in between.
 * The claims at the end build on one another: figures of a body, the same figures through
 * recomputes and a reload, and then booleans with a box.
 */
#include "tests/support/test_part.h"

#include "module/features/combine/combine.h"
#include "platform/model/compute/engine.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/imported_body.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/solids.h"

using solids::Ok;
using testing::AssertionFailure;
using testing::AssertionSuccess;

TestPart::TestPart(const std::string& name, std::shared_ptr<TempFolder> folder)
    : folder_(folder ? std::move(folder) : std::make_shared<TempFolder>()),
      path_(Wyx::FromFilePath(*folder_ / name)) {
  // The path is built from folder_, not from the parameter, which may have been moved from.
  NlxDocument::New<QoxPart>(path_);
}

TestPart::~TestPart() { Close(); }

NlxDocument& TestPart::Document() const {
  NlxDocument* document = nullptr;
  const WyxResult opened = NlxDocument::Open(path_, document);
  // Throws rather than recording a test failure, because without a document there is no reference
  // to return.
  if (!document) throw std::runtime_error(Wyx::ToUtf8(opened.Text()));
  return *document;
}

ZmoRef<QoxPart> TestPart::Part() const { return ZmoCast<QoxPart>(Document().GetComponent()); }

// The feature is returned even when the recompute fails, so that a test can examine the failure;
// the outcome stays in result_.
ZmoRef<QoxFeature> TestPart::Add(const WyxGUID& type, const QoxStates& states) {
  const auto feature = QoxFeatureUtil::AddFeature(Part(), type, states);
  (void)Recompute();
  return feature;
}

ZmoRef<QoxBody> TestPart::Import(const ObxBODY& geometry) {
  const auto feature = QoxImportedBody::Add(Part(), geometry);
  (void)Recompute();
  return feature->GetOutputBody();
}

ZmoRef<QoxBody> TestPart::Box(ZuGePoint3d low, ZuGePoint3d high) {
  return Import(solids::Box(low, high));
}

ZmoRef<QoxBody> TestPart::Cylinder(ZuGePoint3d base, double radius, double height) {
  return Import(solids::Cylinder(base, radius, height));
}

ZmoRef<QoxFeature> TestPart::Combine(const ZmoRef<QoxBody>& base, const QoxBodies& tools,
                                     QoxOperation operation, Tools what_of_tools) {
  return Add(QoxCombine::g_guid,
             {Matched({base}), New<QoxBodyStateSet>(tools), New<QoxOperationEnum>(operation),
              New<QoxBool>(what_of_tools == kKeepTools)});
}

ZmoRef<QoxFeature> TestPart::MakerOf(const ZmoRef<QoxBody>& body) const {
  return Fragment()->GetImmediateKindOfPredecessor<QoxFeature>(body);
}

void TestPart::Reimport(const ZmoRef<QoxBody>& body, const ObxBODY& geometry) {
  // The body's maker must be an imported-body feature, as its geometry is replaced in place rather
  // than by adding a new feature.
  QoxImportedBody::Replace(MakerOf(body), geometry);
  (void)Recompute();
}

WyxResult TestPart::Recompute() { return result_ = QoxComputeEngine::Recompute(Fragment()); }

WyxResult TestPart::RecomputeAll() {
  // Marking each feature as edited keeps the recompute from being limited to recent changes.
  for (const auto& feature : Part()->GetAllFeatures()) feature->MarkEdited();
  return Recompute();
}

void TestPart::Save(const ZmoSaveOptions& options) {
  EXPECT_TRUE(Ok(Document().Save(path_, options)));
}

void TestPart::Close() {
  // Find is used rather than Document(), which would open a closed document just to close it. A
  // second Close, such as the destructor's, thus does nothing.
  if (NlxDocument* document = NlxDocument::Find(path_)) NlxDocument::Close(*document);
}

void TestPart::SaveAndReload(const ZmoSaveOptions& options) {
  Save(options);
  Close();
  // Called only for its effect of opening the document again from the saved file.
  Document();
}

testing::AssertionResult HasFigures(const ZmoRef<QoxBody>& body, const SolidFigures& figures) {
  if (!body || body->IsNull()) return AssertionFailure() << "there is no body";
  const ObxBODY solid = body->GetModelerBody();
  if (!solids::IsValid(solid)) return AssertionFailure() << "it is not valid";
  const double volume = solids::Volume(solid);
  const size_t faces = obx::get_all_faces(solid).size();
  // The tolerance is relative: a volume of 320 with a tolerance of 1e-6 may be off by 0.00032.
  // Without an expected face count, the count is compared with itself and passes.
  if (std::abs(volume - figures.volume) > figures.tolerance * figures.volume ||
      faces != figures.faces.value_or(faces))
    return AssertionFailure() << "volume " << volume << ", " << faces << " faces";
  return AssertionSuccess();
}

testing::AssertionResult HasSheetFigures(const ZmoRef<QoxBody>& body, const SheetFigures& figures) {
  if (!body || body->IsNull()) return AssertionFailure() << "there is no body";
  const ObxBODY sheet = body->GetModelerBody();
  if (!solids::IsValid(sheet)) return AssertionFailure() << "it is not valid";
  const double area = solids::Area(sheet), volume = solids::Volume(sheet);
  const size_t faces = obx::get_all_faces(sheet).size();
  // Here the tolerance is absolute, and it bounds the volume too. A unit cube has the area of a
  // sheet of 6, yet fails for its volume of 1.
  if (std::abs(area - figures.area) > figures.tolerance || std::abs(volume) > figures.tolerance ||
      faces != figures.faces.value_or(faces))
    return AssertionFailure() << "area " << area << ", volume " << volume << ", " << faces
                              << " faces";
  return AssertionSuccess();
}

namespace {

testing::AssertionResult IsStable(TestPart& part,
                                  const std::function<testing::AssertionResult()>& holds) {
  // The stages act on the same part in turn, so their order matters: the last one recomputes what
  // was read from the file, not what was built in memory. The first does nothing, so the body is
  // judged as the test left it.
  const std::pair<const char*, std::function<void()>> stages[] = {
      {"at first", [] {}},
      {"after a recompute", [&] { (void)part.RecomputeAll(); }},
      {"after a reload", [&] { part.SaveAndReload(); }},
      {"after a reload and a recompute", [&] { (void)part.RecomputeAll(); }},
  };
  for (const auto& [when, act] : stages) {
    act();
    // The claim is evaluated anew at each stage, and the first failure ends the run. The text
    // added is that of the latest recompute, which after a reload is still the one before it.
    if (auto claim = holds(); !claim)
      return claim << " " << when << ". " << Wyx::ToUtf8(part.Result().Text());
  }
  return AssertionSuccess();
}

}  // namespace

testing::AssertionResult IsStableSolid(TestPart& part, const ZmoRef<QoxBody>& body,
                                       const SolidFigures& figures) {
  return IsStable(part, [&] { return HasFigures(body, figures); });
}

testing::AssertionResult IsStableSheet(TestPart& part, const ZmoRef<QoxBody>& body,
                                       const SheetFigures& figures) {
  return IsStable(part, [&] { return HasSheetFigures(body, figures); });
}

testing::AssertionResult CombinesWithABox(TestPart& part, const ZmoRef<QoxBody>& body,
                                          double volume, const Overlap& overlap, double tolerance) {
  if (auto claim = HasFigures(body, {volume, {}, tolerance}); !claim) return claim << " alone";
  const ZuGeVector3d size = overlap.high - overlap.low;
  const double box = size.x * size.y * size.z;
  // For a box of 8, a body of 5 and an overlap of 3, the join is 8 + 5 - 3 = 10, the cut 8 - 3 = 5
  // and the intersection 3.
  for (const auto& [operation, name, expected] :
       {std::tuple{QoxOperation::kJoin, "joined", box + volume - overlap.volume},
        {QoxOperation::kCut, "cut", box - overlap.volume},
        {QoxOperation::kIntersect, "intersected", overlap.volume}}) {
    // Each round needs a new box, since the previous one was changed by its combine. The body is a
    // tool in all three rounds, so it has to be kept.
    const auto blank = part.Box(overlap.low, overlap.high);
    part.Combine(blank, {body}, operation, TestPart::kKeepTools);
    if (auto claim = IsStableSolid(part, blank, {expected, {}, tolerance}); !claim)
      return claim << " (" << name << " with a box)";
  }
  return AssertionSuccess();
}

testing::AssertionResult FailsWith(const ZmoRef<QoxFeature>& feature, uint32_t code) {
  if (!feature->IsComatose()) return AssertionFailure() << "it is not comatose";
  auto failure = AssertionFailure() << "its diagnoses are:";
  // One diagnosis with the right code and a text that is not empty is enough, whatever else is
  // reported. The others are gathered for the failure message.
  for (const WyxDiagnosis& diagnosis : WyxHospital::DiagnosesOf(feature)) {
    if (diagnosis.Code() == code && !diagnosis.Text().empty()) return AssertionSuccess();
    // AssertionResult formats each value separately, so std::hex must share a Message with the
    // code to have an effect on it.
    failure << (testing::Message() << " " << std::hex << diagnosis.Code()) << " "
            << Wyx::ToUtf8(diagnosis.Text());
  }
  return failure;
}
