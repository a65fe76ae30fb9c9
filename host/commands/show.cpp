#include "host/commands/show.h"

#include <fmt/core.h>

#include <map>
#include <sstream>

#include "host/commands/derive_target.h"
#include "host/commands/occurrence_choices.h"
#include "host/document_files.h"
#include "host/progress_line.h"
#include "module/front/occurrence_choices.h"
#include "platform/base/text.h"
#include "platform/derive/collector.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/bodies/body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/part.h"
#include "platform/model/families/family_table.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/services/document_services.h"

namespace {

constexpr int kIndent = 2;

// What is shown waits here while the bodies are measured, since the progress line owns the
// terminal until then.
std::string shown;

void PrintLines(int depth, const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    shown += fmt::format("{:{}}{}\n", "", depth * kIndent, line);
}

bool IsBeyondTheStop(const ZmoRef<QoxNode>& node) {
  const auto part = ZmoCast<QoxPart>(node->GetFragment()->GetContainer());
  return part && part->GetStopNode()->IsBeyond(node);
}

std::string StatusOf(const ZmoRef<QoxNode>& node) {
  std::string status;
  if (IsBeyondTheStop(node)) status += " [beyond the stop]";
  if (!node->IsUnsuppressed()) status += " [suppressed]";
  if (node->IsSick()) status += " [sick]";
  if (node->IsComatose()) status += " [comatose]";
  if (const auto derive = ZmoCast<QoxDerivedCollector>(node)) {
    if (derive->IsLinkBroken())
      status += " [link broken]";
    else if (derive->IsLinkSuppressed())
      status += " [link suppressed]";
    else if (derive->IsSomethingMissing())
      status += " [source missing]";
    else if (derive->IsOutOfDate())
      status += " [out of date]";
  }
  return status;
}

void PrintBody(const QoxBody& body, int depth) {
  double volume = 0;
  size_t faces = 0;
  for (const ObxBODY& geometry : body.GetModelerBodies()) {
    volume += obx::get_volume(geometry);
    faces += obx::get_all_faces(geometry).size();
  }
  // Only what is shown is measured: the area of a surface.
  const auto area = [&] {
    double area = 0;
    for (const ObxBODY& geometry : body.GetModelerBodies()) area += obx::get_area(geometry);
    return area;
  };
  const std::string size = !body.IsFlagOn(kQoxWorkSurfaceFlag) && volume > 0
                               ? fmt::format("volume {:.9g} cm³", volume)
                               : fmt::format("area {:.9g} cm²", area());
  const bool valid = std::ranges::all_of(body.GetModelerBodies(), [](const ObxBODY& geometry) {
    return obx::is_valid_body(geometry);
  });
  PrintLines(depth, fmt::format("= {}: {}, {} face{}{}", Wyx::ToUtf8(body.GetBrowserLabel()), size,
                                faces, faces == 1 ? "" : "s", valid ? ", valid" : ", not valid"));
}

void PrintComponent(const ZmoRef<QoxComponent>& component, int depth);

// "Long: L = 25, Extra Exclude"
void PrintMembers(const ZmoRef<QoxPart>& part, int depth) {
  const auto table = QoxDeselTable::ActiveOf(part);
  if (!table) return;
  PrintLines(depth, fmt::format("Members ({}):", table->GetMembers().size()));
  const QoxDeselRow& heading = table->GetHeadingRow();
  for (const QoxDeselTable::Member& member : table->GetMembers()) {
    std::string cells;
    for (size_t i = 0; i < member.row.size(); ++i) {
      const std::string column = i < heading.size() ? Wyx::ToUtf8(heading[i].GetData()) : "?";
      cells += fmt::format("{}{} {}", i ? ", " : "", column, Wyx::ToUtf8(member.row[i].GetData()));
    }
    PrintLines(depth + 1, Wyx::ToUtf8(member.name) + (cells.empty() ? "" : ": " + cells));
  }
}

// A node that the browser hides is shown all the same when it is in trouble.
void PrintNode(const ZmoRef<QoxNode>& node, int depth, bool only_trouble = false);

// "Flat pattern of Long:" with its work features and its solid.
void PrintFlatPattern(const ZmoRef<QoxPart>& part, int depth) {
  const SvxPart* service = part ? SvxPart::Of(part) : nullptr;
  const auto flat_pattern = service ? service->GetFlatPattern() : nullptr;
  if (!flat_pattern) return;
  const std::string name = Wyx::ToUtf8(flat_pattern->GetName());
  PrintLines(depth, fmt::format("Flat pattern{}{}:", name.empty() ? "" : " of " + name,
                                flat_pattern->IsComatose() ? " [comatose]" : ""));
  for (const auto& node : QoxBrowserUtil::GetTopLevelBrowserNodes(flat_pattern->GetFragment()))
    PrintNode(node, depth + 1);
  if (const auto& solid = flat_pattern->GetStoredSolidBody(); solid && !solid->IsNull())
    PrintBody(*solid, depth + 1);
}

bool HasTrouble(const ZmoRef<QoxNode>& node) {
  return !node->IsHealthy() ||
         std::ranges::any_of(QoxBrowserUtil::GetBrowserChildren(node), HasTrouble);
}

// A derive of an assembly lists its occurrences by the names that the source gives them, and that
// the options of a derive take, each with what the derive does with it. The nodes that bring them
// into the part are left out but for trouble.
bool PrintOccurrences(const ZmoRef<QoxNode>& node, int depth) {
  const auto derive = ZmoCast<QoxDerivedCollector>(node);
  if (!derive || !derive->IsLinkLive() || !derive->GetCompDef() ||
      !ZmoIs<QoxAssembly>(derive->GetCompDef()->GetComponent()))
    return false;
  TvxRootDANode root;
  if (!root.Initialize(derive)) return false;
  for (const OccurrenceLine& occurrence : ListOccurrences(root))
    PrintLines(depth + occurrence.depth,
               fmt::format("{} [{}{}]", occurrence.name, occurrence.state,
                           occurrence.left_out_as.empty() ? "" : " as " + occurrence.left_out_as));
  return true;
}

void PrintNode(const ZmoRef<QoxNode>& node, int depth, bool only_trouble) {
  if ((only_trouble || QoxBrowserUtil::IsHidden(node)) && !HasTrouble(node)) return;
  PrintLines(depth, Wyx::ToUtf8(node->GetBrowserLabel()) + StatusOf(node));
  for (const WyxDiagnosis& diagnosis : WyxHospital::DiagnosesOf(node))
    PrintLines(depth + 1, "! " + Wyx::ToUtf8(diagnosis.FullText()));
  // Where the source cannot be read, each occurrence is shown by its node, but without the feature
  // under it, which has the same name.
  const bool listed = PrintOccurrences(node, depth + 1);
  const bool is_occurrence = ZmoIs<QoxDerivedOccDataCollector>(node);
  for (const auto& child : QoxBrowserUtil::GetBrowserChildren(node))
    PrintNode(child, depth + 1,
              is_occurrence || (listed && ZmoIs<QoxDerivedOccDataCollector>(child)));
  if (const auto instance = ZmoCast<QoxComponentInstance>(node);
      instance && !instance->Suppressed())
    PrintComponent(instance->GetComponent(), depth + 1);
}

// A component reads the same wherever it is placed, so one that an assembly places thousands of
// times is measured and checked once.
std::map<ZmoRef<QoxComponent>, std::string> shown_components;

void PrintComponent(const ZmoRef<QoxComponent>& component, int depth) {
  if (!component) return;
  auto [text, first] = shown_components.try_emplace(component);
  if (first) {
    std::string around = std::exchange(shown, {});
    for (const auto& node : QoxBrowserUtil::GetTopLevelBrowserNodes(component->GetFragment()))
      PrintNode(node, 0);
    if (const auto part = ZmoCast<QoxPart>(component))
      for (const auto& body : part->GetBodies()) PrintBody(*body, 0);
    text->second = std::exchange(shown, std::move(around));
  }
  PrintLines(depth, text->second);
}

// Of the part's own bodies, whose validity the show prints last.
std::vector<ObxBODY> ModelerBodiesOf(const ZmoRef<QoxPart>& part) {
  std::vector<ObxBODY> bodies;
  if (!part) return bodies;
  for (const auto& body : part->GetBodies())
    for (const ObxBODY& geometry : body->GetModelerBodies()) bodies.push_back(geometry);
  return bodies;
}

}  // namespace

WyxResult Show(const ShowOptions& options) {
  ZmoRef<QoxComponent> component;
  if (const WyxResult opened = OpenComponent(WyxPath::FromSystem(options.document), component);
      !opened.IsOk())
    return opened;
  // Opening the sources is what tells a derive that they have changed.
  const auto part = ZmoCast<QoxPart>(component);
  // A body read back without its validity is checked while the sources are opened and the tree
  // listed.
  const ObxCheckAhead check_ahead(ModelerBodiesOf(part));
  const WyxResult sources = part ? CheckSources(part) : WyxResult();
  shown.clear();
  shown_components.clear();
  PrintLines(0, Wyx::ToUtf8(Wyx::FileNameOf(component.GetTargetFile())));
  WithProgress("Measuring the bodies", [&] { PrintComponent(component, 1); });
  PrintMembers(part, 1);
  PrintFlatPattern(part, 1);
  fmt::print("{}", std::exchange(shown, {}));
  return sources;
}
