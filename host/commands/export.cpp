/*
 * Flattens a part or an assembly into a list of STEP products and writes that list to a file. The
 * lister goes down through the placed components and appends a product only after those it places,
 * so an occurrence refers to its product by an index that is already known. It also holds the
 * sheets made for work surfaces, so it has to live until the writing is done.
 */
#include "host/commands/export.h"

#include <fmt/core.h>

#include <deque>

#include "host/document_files.h"
#include "host/progress_line.h"
#include "platform/base/text.h"
#include "platform/kernel/body.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/step.h"
#include "platform/kernel/topology.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/bodies/body.h"
#include "platform/model/documents/part.h"

namespace {

// Lists each component once, after all that it places. Those without geometry are left out.
class ProductLister {
 public:
  const ObxStepProducts& Products() const { return products_; }

  // The empty entry goes in first and is filled at the end. A bolt placed four times is thus
  // listed once, and its four occurrences share one index. A component without geometry keeps its
  // empty entry, so a later visit leaves it out as well.
  std::optional<size_t> List(const ZmoRef<QoxComponent>& component) {
    if (const auto [known, is_new] = places_.try_emplace(component); !is_new) return known->second;
    ObxStepProduct product{
        .name = Wyx::FromFilePath(Wyx::ToFilePath(component.GetTargetFile()).stem())};
    if (const auto assembly = ZmoCast<QoxAssembly>(component)) AddInstances(*assembly, product);
    if (const auto part = ZmoCast<QoxPart>(component)) AddBodies(*part, product);
    if (!product.body && product.occurrences.empty()) return {};
    return places_[component] = Append(std::move(product));
  }

 private:
  // Products are only ever added at the end, so an index that was handed out stays right.
  size_t Append(ObxStepProduct product) {
    products_.push_back(std::move(product));
    return products_.size() - 1;
  }

  // Passes over suppressed instances, and those whose component List() found to be without
  // geometry. An assembly with nothing else ends up without occurrences and is left out in turn.
  void AddInstances(const QoxAssembly& assembly, ObxStepProduct& product) {
    for (const auto& instance : assembly.GetInstances())
      if (const auto placed =
              instance->Suppressed() ? std::nullopt : List(instance->GetComponent()))
        product.occurrences.push_back(
            {instance->GetBrowserLabel(), *placed, instance->GetPosition()});
  }

  // A work surface is written as the shell of its faces, not as a solid.
  ObxBODY Written(const QoxBody& body, const ObxBODY& geometry) {
    if (!body.IsFlagOn(kQoxWorkSurfaceFlag)) return geometry;
    ScopedBody& sheet = sheets_.emplace_back();
    // If no sheet can be made of the faces, the body is written as it is.
    return obx::make_sheet_from_faces(obx::get_all_faces(geometry), *sheet, {}).Succeeded()
               ? *sheet
               : geometry;
  }

  // Several bodies may overlap, so each becomes a product of its own.
  void AddBodies(const QoxPart& part, ObxStepProduct& product) {
    // A single body becomes the body of the part's own product. With three bodies and two products
    // listed so far, the bodies take indexes 2, 3 and 4, and the part follows at 5 with three
    // occurrences.
    ObxStepProducts bodies;
    for (const auto& body : part.GetBodies())
      for (const ObxBODY& geometry : body->GetModelerBodies())
        bodies.push_back({body->GetBrowserLabel(), Written(*body, geometry)});
    if (bodies.size() == 1) {
      product.body = bodies.front().body;
      return;
    }
    for (const ObxStepProduct& body : bodies)
      product.occurrences.push_back({body.name, Append(body)});
  }

  ObxStepProducts products_;
  // A deque does not move its elements as it grows, so adding a sheet leaves the earlier ones
  // alone.
  std::deque<ScopedBody> sheets_;
  std::map<ZmoRef<QoxComponent>, std::optional<size_t>> places_;
};

}  // namespace

WyxResult Export(const ExportOptions& options) {
  const WyxPath document = WyxPath::FromSystem(options.document);
  const auto output = Wyx::ToFilePath(WyxPath::FromSystem(options.output).File());
  // Checked before anything is opened, since writing there would put STEP data in place of a
  // document.
  if (IsPartFile(output) || IsAssemblyFile(output))
    return Wyx::Failure(L"The output must be a STEP file, and not a document.");
  ZmoRef<QoxComponent> component;
  if (const WyxResult opened = OpenComponent(document, component); !opened.IsOk()) return opened;

  ProductLister lister;
  // What is tested is whether there is an index, not its value: a part with one body is listed at
  // 0, and that is a success.
  if (!lister.List(component)) return Wyx::Failure(document.File() + L" has no bodies to export.");
  const WyxResult written =
      WithProgress("Writing", [&] { return obx::write_step_products(output, lister.Products()); });
  if (written.Succeeded()) fmt::print("Wrote {}\n", Wyx::ShownPath(output));
  return written;
}
