/*
 * Reads a STEP file into a list of products, makes or edits one document for each, and saves them
 * all at the end. The list has to run from what is placed to what places it, because an assembly
 * finds its components by their index among the documents made so far; the last product takes the
 * output's name. Importer::Run must come before Save, and Import calls Save only if Run succeeded.
 */
#include "host/commands/import.h"

#include <fmt/core.h>

#include <cwctype>
#include <deque>

#include "host/commands/derive_target.h"
#include "host/document_files.h"
#include "host/progress_line.h"
#include "platform/base/text.h"
#include "platform/kernel/body.h"
#include "platform/kernel/same_shape.h"
#include "platform/kernel/step.h"
#include "platform/kernel/topology.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/compute/engine.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/imported_body.h"

namespace {

namespace fs = std::filesystem;

// Counted without the number and extension that FreeFileFor adds, so a file name can be longer
// than this.
constexpr size_t kLongestStem = 48;

// A product's name comes from the file, and must not lead out of the folder.
std::wstring FileStemOf(const std::wstring& name) {
  // The name "../a:b" first becomes ".._a_b" and then, without its leading dots, "_a_b".
  // Characters are replaced before the front is trimmed, so no separator is left to make a path of
  // the name. A name of nothing but dots, spaces and dashes is erased whole and becomes
  // "Component".
  std::wstring stem = name.substr(0, kLongestStem);
  for (wchar_t& c : stem)
    if (std::iswcntrl(c) || std::wstring_view(L"/\\<>:\"|?*").find(c) != std::wstring_view::npos)
      c = L'_';
  stem.erase(0, stem.find_first_not_of(L". -"));
  return stem.empty() ? L"Component" : stem;
}

// Serves one import. Entry i of components_ belongs to product i, which both the placing of
// instances and the summary rely on.
class Importer {
 public:
  // output_ is declared ahead of taken_, so it has its value when taken_ copies it. With the
  // output's name taken from the start, a product inside the model that has the same name and kind
  // gets a numbered one. given_ keeps the path as it was typed, for the messages.
  Importer(fs::path model, fs::path output, bool verbose)
      : model_(std::move(model)),
        given_(output),
        output_(fs::absolute(output)),
        verbose_(verbose),
        taken_{output_} {}

  // Stops at the first product that fails, with nothing saved by then.
  WyxResult Run(const ObxStepProducts& products) {
    if (const WyxResult noted = NoteOwnDocuments(); !noted.IsOk()) return noted;
    const ProgressLine progress("Making a document of each product");
    for (const ObxStepProduct& product : products) {
      // The last product is told by its address. It stands for the whole model, so it goes to the
      // output file itself, while the others get names beside it.
      const fs::path file = &product == &products.back() ? output_ : FreeFileFor(product);
      const WyxResult result =
          product.IsAssembly() ? ImportAssembly(product, file) : ImportPart(product, file);
      if (!result.Succeeded()) return result;
    }
    return {};
  }

  // What was written, when it has been.
  WyxResult Save(const ObxStepProducts& products) {
    // A document that would get the bytes it has keeps its file, time of change and all.
    std::vector<std::optional<fs::file_time_type>> changed;
    // The times have to be read before the save, as there is nothing to compare with afterwards.
    for (const auto& component : components_) changed.push_back(LastChange(component));
    if (const WyxResult saved = SaveDocuments(components_); !saved.IsOk()) return saved;
    size_t assemblies = 0, written = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
      // A document without an earlier time had no readable file, so it counts as written.
      // Otherwise a changed time tells that the save touched it.
      const bool wrote = !changed[i] || LastChange(components_[i]) != changed[i];
      if (wrote) ++written;
      if (wrote && verbose_) fmt::print("Wrote {}\n", Wyx::ToUtf8(components_[i].GetTargetFile()));
      if (ZmoIs<QoxAssembly>(components_[i])) ++assemblies;
    }
    if (written == 0) {
      fmt::print("{} and its documents are as {} has them: nothing was written.\n",
                 Wyx::ShownPath(given_), Wyx::ShownPath(model_));
      return {};
    }
    const size_t parts = components_.size() - assemblies, solids = SolidsIn(products);
    fmt::print("Wrote {} document{} for {}: {} part{} of {} solid{}, and {} assembl{}.\n",
               components_.size(), components_.size() == 1 ? "" : "s", Wyx::ShownPath(given_),
               parts, parts == 1 ? "" : "s", solids, solids == 1 ? "" : "s", assemblies,
               assemblies == 1 ? "y" : "ies");
    for (const auto& [wanted, chosen] : renamed_)
      fmt::print("{} belongs to another model, so this one's is {}.\n",
                 Wyx::ShownPath(wanted.filename()), Wyx::ShownPath(chosen.filename()));
    return {};
  }

 private:
  // An assembly that is imported again owns the documents that it places, at any depth: they are
  // what its parts become. No other document is changed, whatever its name.
  WyxResult NoteOwnDocuments() {
    // Without an earlier assembly at the output there is nothing to own, and own_ stays empty.
    if (!fs::exists(output_) || !IsAssemblyFile(output_)) return {};
    NlxDocument* document = nullptr;
    if (const WyxResult opened = OpenDocument(WyxPath(Wyx::FromFilePath(output_)), document);
        !opened.IsOk())
      return opened;
    std::vector<ZmoRef<QoxComponent>> pending{document->GetComponent()};
    while (!pending.empty()) {
      const auto assembly = ZmoCast<QoxAssembly>(pending.back());
      pending.pop_back();
      if (!assembly) continue;
      // own_ also serves as the list of what has been visited: a component placed ten times is
      // followed once. Instances that have no component are passed over.
      for (const auto& instance : assembly->GetInstances())
        if (const auto placed = instance->GetComponent();
            placed && own_.insert(Normal(Wyx::ToFilePath(placed.GetTargetFile()))).second)
          pending.push_back(placed);
    }
    return {};
  }

  // One file can be reached by several spellings or links, so paths are brought to one form before
  // they are compared. This also works for a file that does not exist yet.
  static fs::path Normal(const fs::path& file) { return fs::weakly_canonical(file); }

  static std::optional<fs::file_time_type> LastChange(const ZmoRef<QoxComponent>& component) {
    // With an error code, a missing file gives an empty time instead of an exception.
    std::error_code missing;
    const auto changed = fs::last_write_time(Wyx::ToFilePath(component.GetTargetFile()), missing);
    return missing ? std::nullopt : std::optional(changed);
  }

  // The same model gives the same names every time, so that a second import finds its documents.
  // A name whose document belongs to another model is passed over.
  fs::path FreeFileFor(const ObxStepProduct& product) {
    // Two parts called "bolt" get the plain name and then "bolt_2". If the plain name exists and
    // is not in own_, they get "bolt_2" and "bolt_3" instead, and only the first is noted in
    // renamed_, since the second merely found the names taken.
    const std::wstring extension(product.IsAssembly() ? NlxDocument::kAssemblyExtension
                                                      : NlxDocument::kPartExtension);
    fs::path foreign;  // the first name passed over for that
    for (int number = 1;; ++number) {
      const std::wstring suffix = number == 1 ? L"" : L"_" + std::to_wstring(number);
      const fs::path file =
          output_.parent_path() / Wyx::ToFilePath(FileStemOf(product.name) + suffix + extension);
      // The name is taken even if the file turns out to be foreign, so later products pass over it
      // without looking again.
      if (!taken_.insert(file).second) continue;
      if (fs::exists(file) && !own_.contains(Normal(file))) {
        if (foreign.empty()) foreign = file;
        continue;
      }
      if (!foreign.empty()) renamed_.emplace_back(foreign, file);
      return file;
    }
  }

  template <typename Component>
  WyxResult OpenOrCreate(const fs::path& file, ZmoRef<Component>& component) {
    // On success exactly one component is appended, also for a document that existed. That keeps
    // components_ in step with the products, so this must be called once for each of them.
    const std::wstring path = Wyx::FromFilePath(file);
    NlxDocument* document = nullptr;
    if (!fs::exists(file))
      document = &NlxDocument::New<Component>(path);
    else if (const WyxResult opened = OpenDocument(WyxPath(path), document); !opened.IsOk())
      return opened;
    component = ZmoCast<Component>(document->GetComponent());
    if (!component)
      return Wyx::Failure(path + L" holds another kind of document than its name says.");
    components_.push_back(component);
    return {};
  }

  // An existing import is replaced, and a part without features gets a new one. A part that has
  // features but no import is refused, so that a design made by other means is not mixed with the
  // model.
  WyxResult ImportPart(const ObxStepProduct& product, const fs::path& file) {
    ZmoRef<QoxPart> part;
    if (const WyxResult opened = OpenOrCreate(file, part); !opened.IsOk()) return opened;
    const auto features = part->GetAllFeatures();
    const auto imported =
        std::ranges::find(features, QoxImportedBody::g_guid,
                          [](const auto& feature) { return feature->GetTemplateGUID(); });
    // If the shape is the same, the part keeps its body and the one just read is put in unused_.
    // It has to outlast this call, because Save still counts the solids of each product's body.
    if (imported != features.end()) {
      // A model read again unchanged leaves the part, and all that follows it, as it was.
      if (obx::has_same_shape(QoxImportedBody::GeometryOf(*imported), product.body))
        unused_.emplace_back(product.body);
      else
        QoxImportedBody::Replace(*imported, product.body);
    } else if (features.empty())
      QoxImportedBody::Add(part, product.body);
    else
      return Wyx::Failure(Wyx::FromFilePath(file) +
                          L" has no imported body to replace. Choose another name or folder.");
    return ComputePart(part);
  }

  // The n-th instance of a component stays the n-th, and so keeps its node id.
  WyxResult ImportAssembly(const ObxStepProduct& product, const fs::path& file) {
    // Earlier instances are queued by component and handed out in order. If the assembly has three
    // of a bolt and the model now places two, the first two are moved to the new positions and the
    // third is removed; if the model places four, a fourth is added.
    ZmoRef<QoxAssembly> assembly;
    if (const WyxResult opened = OpenOrCreate(file, assembly); !opened.IsOk()) return opened;
    std::map<ZmoRef<QoxComponent>, std::deque<ZmoRef<QoxComponentInstance>>> earlier;
    for (const auto& instance : assembly->GetInstances())
      earlier[instance->GetComponent()].push_back(instance);

    std::vector<std::pair<ZmoRef<QoxComponentInstance>, std::wstring>> names;
    for (const ObxStepOccurrence& occurrence : product.occurrences) {
      // Relies on the placed product having been made before this one.
      const auto& component = components_[occurrence.product];
      auto& unused = earlier[component];
      // The queue is empty both for a component that is new here and for one whose instances are
      // used up. The instance is copied out before the queue is popped below.
      const auto instance = unused.empty() ? assembly->Place(component) : unused.front();
      if (!instance)
        return Wyx::Failure(Wyx::FromFilePath(file) + L" would come to contain itself.");
      if (!unused.empty()) unused.pop_front();
      instance->SetPosition(occurrence.placement);
      if (!occurrence.name.empty()) names.emplace_back(instance, occurrence.name);
    }
    // What is left in the queues has no occurrence in the model any more.
    for (const auto& [component, unused] : earlier)
      for (const auto& instance : unused) assembly->Remove(instance);

    // An occurrence is chosen by its label, so no two may have the same.
    for (const auto& [instance, name] : names) instance->SetBrowserLabel({});
    // The old labels were all cleared first. Otherwise two instances that swapped names would each
    // find the wanted name still in use by the other. An occurrence without a name is not in the
    // list and keeps its label.
    for (const auto& [instance, name] : names)
      instance->SetBrowserLabel(QoxBrowserUtil::MakeUniqueLabel(assembly->GetFragment(), name));
    return QoxComputeEngine::Recompute(assembly->GetFragment());
  }

  // Each lump of a body counts as one solid; products without a body, such as assemblies, add
  // nothing.
  static size_t SolidsIn(const ObxStepProducts& products) {
    size_t solids = 0;
    for (const ObxStepProduct& product : products)
      if (product.body) solids += obx::get_all_lumps(product.body).size();
    return solids;
  }

  fs::path model_, given_, output_;
  bool verbose_;
  std::set<fs::path> taken_, own_;
  std::vector<std::pair<fs::path, fs::path>> renamed_;  // the name wanted, and the one taken
  std::vector<ZmoRef<QoxComponent>> components_;        // one for each product so far
  std::vector<ScopedBody> unused_;  // bodies read again that the parts already held
};

}  // namespace

WyxResult Import(const ImportOptions& options) {
  const fs::path model = Wyx::ToFilePath(WyxPath::FromSystem(options.model).File());
  const fs::path output = Wyx::ToFilePath(WyxPath::FromSystem(options.output).File());
  constexpr double kBytesPerMebibyte = 1 << 20;
  // A limit of 1.5 MiB becomes 1572864 bytes, and one that was not given is passed as 0.
  const ObxStepLimits limits{.time = ObxStepLimits::Seconds(options.step_time_limit),
                             .memory_bytes = static_cast<uint64_t>(
                                 options.step_memory_limit.value_or(0) * kBytesPerMebibyte)};
  // The extension decides below which reader is used and what is made, so it has to be settled
  // before the file is read.
  if (!IsPartFile(output) && !IsAssemblyFile(output))
    return Wyx::Failure(Wyx::FromFilePath(output) +
                        L" is neither a part nor an assembly. Give -o a name that ends in .qzk "
                        L"for a part, or in .qzj for an assembly and its parts.");
  std::error_code unreadable;
  // Made absolute first, since a bare file name has no parent path; its folder is then the current
  // one. A folder that cannot be looked at counts as missing.
  if (const fs::path folder = fs::absolute(output).parent_path();
      !fs::is_directory(folder, unreadable))
    return Wyx::Failure(L"There is no folder " + Wyx::FromFilePath(folder) + L" to import into. " +
                        L"Make it first, or give -o a name in a folder that exists.");
  ObxStepProducts products;
  WyxResult read;
  // The progress line is declared in the condition, so it lasts through both branches.
  if (const ProgressLine progress("Reading"); IsPartFile(output)) {
    read = obx::read_step(model, products.emplace_back().body, {}, limits);
  } else {
    read = obx::read_step_products(model, products, {}, limits);
    // An assembly was asked for, but the model ends in a part. A lone part at index 0 gets an
    // assembly at index 1 that places it once; the index is worked out before the list grows.
    if (read.Succeeded() && !products.back().IsAssembly())
      products.push_back({.occurrences = {{.product = products.size() - 1}}});
  }
  if (!read.Succeeded()) return read;
  Importer importer(model, output, options.verbose);
  const WyxResult made = importer.Run(products);
  return made.Succeeded() ? importer.Save(products) : made;
}
