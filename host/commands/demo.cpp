/*
 * Builds a small assembly as real documents, derives a part from it, changes a source, and carries
 * the change through to a saved and exported result. Demo checks the folder and then hands over to
 * Demonstration, whose acts run in a fixed order, with each one relying on the documents and
 * references that the earlier ones left in its fields. The first act that fails ends the run, and
 * its result becomes the result of the command.
 */
#include "host/commands/demo.h"

#include <fmt/core.h>

#include "host/commands/derive_target.h"
#include "host/commands/export.h"
#include "host/commands/show.h"
#include "host/document_files.h"
#include "module/front/deriving.h"
#include "module/front/occurrence_choices.h"
#include "platform/base/text.h"
#include "platform/derive/collector.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/compute/engine.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/extrusion.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/profile.h"
#include "platform/model/sketches/sketch_util.h"

namespace {

// In centimetres. The plate hangs below z = 0, the bosses stand on it, and the bores go through
// both.
constexpr ZuGePoint2d kPlateCorner{12, 8};
constexpr double kThinPlate = 1;
constexpr double kThickPlate = 2;
constexpr double kBossRadius = 1.5;
constexpr double kBossHeight = 2;
constexpr double kBoreRadius = 0.75;
// Long enough for the thick plate too. From its underside at z = -2 to the top of a boss at z = 2
// is 4, while 6 centred on z = 0 reaches from -3 to 3.
constexpr double kBoreLength = 6;
// Both lie on the plate's middle line, y = 4 of 8, at a quarter and three quarters of its length
// of 12. A boss and a bore share each place, which makes them coaxial.
constexpr ZuGeVector3d kBossPlaces[] = {{3, 4, 0}, {9, 4, 0}};

class Demonstration {
 public:
  explicit Demonstration(std::filesystem::path folder) : folder_(std::move(folder)) {}

  WyxResult Run() {
    using Act = WyxResult (Demonstration::*)();
    // The order matters: a later act uses what an earlier one stored, such as `target_`, or the
    // files that it saved.
    constexpr std::pair<const char*, Act> kActs[] = {
        {"An assembly of a plate, two bosses and two bores", &Demonstration::BuildAssembly},
        {"A part derived from it as one body, with the bores cut out", &Demonstration::DerivePart},
        {"The plate is made twice as thick, which leaves the part out of date",
         &Demonstration::ThickenPlate},
        {"The part after an update, saved and loaded again", &Demonstration::UpdateAndReload},
        {"The result, for any CAD viewer", &Demonstration::ExportPart},
    };
    for (int number = 0; const auto& [title, act] : kActs) {
      fmt::print("\n{}. {}\n\n", ++number, title);
      if (const WyxResult result = (this->*act)(); !result.Succeeded()) return result;
    }
    return {};
  }

 private:
  std::string File(const char* name) const { return folder_ / name; }
  WyxResult ShowTarget() const { return Show({File("Bracket.qzk")}); }

  // Every document of the demo must be made through here, because BuildAssembly recomputes and
  // UpdateAndReload saves just what `components_` lists, in the order of creation.
  template <typename Component>
  ZmoRef<Component> NewDocument(const char* name) {
    components_.push_back(
        NlxDocument::New<Component>(Wyx::FromFilePath(File(name))).GetComponent());
    return ZmoCast<Component>(components_.back());
  }

  static ZmoRef<QoxFeature> Extrude(const ZmoRef<QoxPart>& part,
                                    const ZmoRef<QoxPlanarSketch>& sketch, double distance,
                                    QoxExtentDirection direction) {
    sketch->SetInvisible();  // or it would be derived too
    return QoxExtrusion::Add(part, QoxProfileUtil::NewProfile(sketch)->GetWireSet(), distance,
                             {.direction = direction});
  }

  // The circle is centred on the sketch's origin, so a translation given to Place is also where
  // the axis ends up.
  ZmoRef<QoxPart> NewCylinder(const char* name, double radius, double length,
                              QoxExtentDirection direction) {
    const auto part = NewDocument<QoxPart>(name);
    const auto sketch = QoxSketchUtil::NewSketch(part->GetFragment());
    QoxSketchUtil::AddCircle(sketch, {}, radius);
    Extrude(part, sketch, length, direction);
    return part;
  }

  WyxResult BuildAssembly() {
    plate_ = NewDocument<QoxPart>("Plate.qzk");
    const auto outline = QoxSketchUtil::NewSketch(plate_->GetFragment());
    QoxSketchUtil::AddRectangle(outline, {}, kPlateCorner);
    // The distance parameter is kept, not the feature, so that ThickenPlate can edit it later.
    thickness_ = Extrude(plate_, outline, kThinPlate, QoxExtentDirection::kNegative)
                     ->GetState<QoxReal>(QoxExtrusion::kDistance);
    const auto boss =
        NewCylinder("Boss.qzk", kBossRadius, kBossHeight, QoxExtentDirection::kPositive);
    const auto bore =
        NewCylinder("Bore.qzk", kBoreRadius, kBoreLength, QoxExtentDirection::kSymmetric);

    assembly_ = NewDocument<QoxAssembly>("Fixture.qzj");
    assembly_->Place(plate_);
    for (const ZuGeVector3d& place : kBossPlaces) {
      assembly_->Place(boss, ZuGeMatrix3d::translation(place));
      // The bore is placed directly in the assembly, so its path is a single node id. DerivePart
      // finds the bore by this path.
      bores_.push_back({assembly_->Place(bore, ZuGeMatrix3d::translation(place))->GetNodeId()});
    }
    // Parts were created before the assembly that places them, so they are computed by the time
    // its turn comes.
    for (const auto& component : components_)
      if (const WyxResult result = QoxComputeEngine::Recompute(component->GetFragment());
          !result.IsOk())
        return result;
    return Show({File("Fixture.qzj")});
  }

  WyxResult DerivePart() {
    target_ = NewDocument<QoxPart>("Bracket.qzk");
    TvxRootDANode root;
    if (!root.InitializeFrom(assembly_, target_->GetFragment()))
      return Wyx::Failure(L"The assembly cannot be derived.");
    root.SetMSB(false);
    // Only the bores are given a state here; the plate and the bosses keep the one that they got
    // from InitializeFrom.
    for (const QoxPassiveOccPath& bore : bores_)
      root.FindBodyNode(bore)->SetState(DerivedState::kCut);
    QoxNodeSet nodes;
    if (!root.Build(nodes)) return Wyx::Failure(L"The derive cannot be built.");
    const WyxResult computed = ComputePart(target_);
    return computed.Succeeded() ? ShowTarget() : computed;
  }

  WyxResult ThickenPlate() {
    thickness_->EditValue(kThickPlate);
    // Only the plate is recomputed. Computing `target_` here as well would bring the part up to
    // date and leave nothing for this act to show.
    const WyxResult computed = QoxComputeEngine::Recompute(plate_->GetFragment());
    return computed.Succeeded() ? ShowTarget() : computed;
  }

  WyxResult UpdateAndReload() {
    WyxResult result = ComputePart(target_);
    if (result.Succeeded()) result = SaveDocuments(components_);
    if (!result.Succeeded()) return result;
    // Saving has to come first, as this drops the open documents. From here on, acts go by file
    // name and leave the references in the fields alone.
    NlxDocument::CloseAll();
    return ShowTarget();
  }

  WyxResult ExportPart() { return Export({File("Bracket.qzk"), File("Bracket.step")}); }

  std::filesystem::path folder_;
  std::vector<ZmoRef<QoxComponent>> components_;  // each after those that it uses
  ZmoRef<QoxPart> plate_;
  ZmoRef<QoxReal> thickness_;
  ZmoRef<QoxAssembly> assembly_;
  std::vector<QoxPassiveOccPath> bores_;
  ZmoRef<QoxPart> target_;
};

}  // namespace

namespace {

// The first document in `folder`, or else an empty path.
std::filesystem::path SomeDocumentIn(const std::filesystem::path& folder) {
  std::error_code error;
  // A folder that does not exist sets `error` instead of throwing, the loop does not run, and the
  // folder counts as holding no document. Subfolders are not searched.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error))
    if (IsPartFile(entry->path()) || IsAssemblyFile(entry->path())) return entry->path();
  return {};
}

}  // namespace

WyxResult Demo(const DemoOptions& options) {
  const auto folder = Wyx::ToFilePath(WyxPath::FromSystem(options.folder).File());
  // This comes before anything is created, so a refusal leaves the folder as it was.
  if (const auto document = SomeDocumentIn(folder); !options.replace && !document.empty())
    return Wyx::Failure(L"The folder " + Wyx::FromFilePath(folder) + L" already holds " +
                        Wyx::FromFilePath(document.filename()) +
                        L". Give the demo an empty folder, or --replace to write over the "
                        L"documents of an earlier demo there.");
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The error is tested and not the returned value, which is also false when the folder was
  // already there.
  if (error)
    return Wyx::Failure(L"Cannot make the folder " + Wyx::FromFilePath(folder) + L": " +
                        Wyx::FromUtf8(error.message()) + L".");
  return Demonstration(folder).Run();
}
