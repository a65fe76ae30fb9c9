/*
 * Prints what a command left in a part: a line for its bodies and the time, then a block for each
 * live derive of an assembly. Such a block lists the occurrences once through ListOccurrences, and
 * the counts, the removed features and the warnings all draw on that one list. Results go to
 * standard output and warnings to standard error. Whether a derive intersects is passed back up,
 * since it explains a part that ends with no body.
 */
#include "host/commands/summary.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>

#include "host/commands/derive_target.h"
#include "host/commands/occurrence_choices.h"
#include "module/front/occurrence_choices.h"
#include "platform/base/text.h"
#include "platform/derive/collector.h"
#include "platform/kernel/measure.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/bodies/body.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/part.h"
#include "platform/services/shrink_wrap_util.h"

namespace {

std::string Counted(size_t count, const char* one, const char* many) {
  return fmt::format("{} {}", count, count == 1 ? one : many);
}

// The separator goes in front of a word once there is text before it, so an empty list gives an
// empty string.
std::string Joined(const std::vector<std::string>& words, const char* between = ", ") {
  std::string all;
  for (const std::string& word : words) all += (all.empty() ? "" : between) + word;
  return all;
}

std::string BodiesOf(const QoxPart& part) {
  double volume = 0, area = 0;
  size_t solids = 0, surfaces = 0;
  for (const auto& body : part.GetBodies())
    for (const ObxBODY& geometry : body->GetModelerBodies()) {
      // A geometry counts as a solid only with a positive volume and without the work surface
      // flag. Anything else is measured by area, so a closed work surface adds to the surfaces
      // even though it encloses a volume.
      if (const double own = obx::get_volume(geometry);
          own > 0 && !body->IsFlagOn(kQoxWorkSurfaceFlag)) {
        volume += own;
        ++solids;
      } else {
        area += obx::get_area(geometry);
        ++surfaces;
      }
    }
  std::vector<std::string> kinds;
  if (solids > 0)
    kinds.push_back(fmt::format("{} of {:.9g} cm³", Counted(solids, "solid", "solids"), volume));
  if (surfaces > 0)
    kinds.push_back(
        fmt::format("{} of {:.9g} cm²", Counted(surfaces, "surface", "surfaces"), area));
  return kinds.empty() ? "no body" : Joined(kinds);
}

// "Plate:1", or "Plate:1 ×2, Boss:1" where the names differ or a count is more than one.
std::string WhereFound(const std::map<QoxPassiveOccPath, int>& counts,
                       const std::vector<OccurrenceLine>& lines) {
  // The names follow the order of `lines`, not that of the map. A counted path that matches no
  // line is dropped, so the result can be empty though something was counted, and the caller then
  // leaves out the " in ".
  std::vector<std::string> names;
  for (const OccurrenceLine& line : lines)
    if (const auto found = counts.find(line.path); found != counts.end() && !line.path.empty())
      names.push_back(found->second == 1 ? line.name
                                         : fmt::format("{} ×{}", line.name, found->second));
  return Joined(names);
}

// As the shrinkwrap found them at its latest run in this process, with the occurrences that they
// were found in.
void PrintRemovedFeatures(const TvxRootDANode& root, const std::vector<OccurrenceLine>& lines) {
  using enum ObxFeatureRecognition::EFeatureType;
  const SvxShrinkWrapUtil* service = SvxShrinkWrapUtil::Get();
  if (!service || !root.IsShrinkwrap()) return;
  constexpr struct {
    ObxFeatureRecognition::EFeatureType type;
    const char *one, *many;
  } kKinds[] = {{kHole, "hole", "holes"},
                {kCut, "cut", "cuts"},
                {kFillet, "fillet", "fillets"},
                {kChamfer, "chamfer", "chamfers"}};
  std::vector<std::string> removed;
  for (const auto& [type, one, many] : kKinds) {
    const int count = service->GetFeatureCount(type);
    // Kinds with nothing removed stay out of the line, and with none at all no line is printed.
    if (count <= 0) continue;
    const std::string where = WhereFound(service->GetFeatureCountByOccurrence(type), lines);
    // Kinds are parted by "; " because the names inside one are already parted by commas: "2 holes
    // in Plate:1 ×2; 1 cut in Boss:1".
    removed.push_back(Counted(count, one, many) + (where.empty() ? "" : " in " + where));
  }
  if (!removed.empty()) fmt::print("  Filled or sharpened: {}\n", Joined(removed, "; "));
}

std::string ParentOf(const std::string& name) {
  // "Hinge:2/Pin:1" gives "Hinge:2", and a name without a slash gives an empty string.
  const size_t slash = name.rfind('/');
  return slash == name.npos ? std::string() : name.substr(0, slash);
}

// What the compute left out that nobody chose to leave out.
void WarnOfWhatWentUnasked(const ZmoRef<QoxDerivedCollector>& derive, const ZmoRef<QoxPart>& part,
                           const std::vector<OccurrenceLine>& lines,
                           const OccurrenceRecord& before) {
  const std::string source = Wyx::ToUtf8(derive->GetLabel());
  const std::string target = Wyx::ToUtf8(Wyx::FileNameOf(part.GetTargetFile()));
  // States are looked up by name to find that of the assembly around an occurrence. An empty
  // `seen` silences the warning about new occurrences, because with nothing recorded every
  // excluded one would look new.
  std::map<std::string, std::string> states;
  for (const OccurrenceLine& line : lines) states[line.name] = line.state;
  // New in the source, and out only because the assembly around it is partly out.
  for (const OccurrenceLine& line : lines)
    if (const std::string parent = ParentOf(line.name);
        line.state == "excluded" && line.left_out_as.empty() && !before.seen.empty() &&
        !before.seen.contains(line.path) && states[parent] == "mixed")
      fmt::print(stderr,
                 "tvqo: warning: {} is new in {}, and is left out as {} is partly excluded. Derive "
                 "{} into {} again to take it.\n",
                 line.name, source, parent, source, target);
  // Matched by path, since the recorded name spells out every level, such as "Frame:1/Bore:2",
  // while a line's name has the assemblies in front only where it needs them.
  for (const auto& [path, name] : before.cut)
    if (std::ranges::none_of(lines, [&](const auto& line) { return line.path == path; }))
      fmt::print(stderr,
                 "tvqo: warning: {} cut {}, and is gone from {}: the part is no longer cut by "
                 "it.\n",
                 name, target, source);
}

// True when one of them is intersected.
bool PrintOccurrences(const ZmoRef<QoxDerivedCollector>& derive, const ZmoRef<QoxPart>& part,
                      const OccurrenceRecords& before) {
  TvxRootDANode root;
  // Without a root there is nothing to list, so this derive gets no lines and no warnings.
  if (!root.Initialize(derive)) return false;
  std::map<std::string, size_t> by_state;
  std::map<std::string, std::vector<std::string>> left_out;
  size_t occurrences = 0;
  const std::vector<OccurrenceLine> lines = ListOccurrences(root);
  for (const OccurrenceLine& line : lines) {
    if (line.state == "mixed") continue;  // an assembly, which the occurrences in it speak for
    ++occurrences;
    ++by_state[line.state];
    if (!line.left_out_as.empty()) left_out[line.left_out_as].push_back(line.name);
  }
  std::vector<std::string> states;
  // The map sorts by state word, so three joined and one cut read "1 cut, 3 joined" whatever their
  // order in the source.
  for (const auto& [state, count] : by_state) states.push_back(fmt::format("{} {}", count, state));
  fmt::print("  {} of {}: {}\n", Counted(occurrences, "occurrence", "occurrences"),
             Wyx::ToUtf8(derive->GetLabel()), Joined(states));
  for (const auto& [reason, names] : left_out)
    fmt::print("  Left out as {}: {}\n", reason, Joined(names));
  PrintRemovedFeatures(root, lines);
  // A caller that passes no record, or a derive that had none before the compute, gets the counts
  // but no comparison.
  if (const auto record = before.find(derive); record != before.end())
    WarnOfWhatWentUnasked(derive, part, lines, record->second);
  // The keys are the words that the lines carry, so the test goes through StateWord rather than a
  // literal of its own.
  return by_state.contains(StateWord(DerivedState::kIntersect));
}

}  // namespace

void PrintSummary(const std::string& what, const ZmoRef<QoxPart>& part,
                  std::chrono::steady_clock::time_point start, const OccurrenceRecords& before) {
  // Taken before the bodies are measured, so that the time printed is that of the command and not
  // of its summary.
  const std::chrono::duration<double> time = std::chrono::steady_clock::now() - start;
  fmt::print("{}: {}, in {:.2f} s.\n", what, BodiesOf(*part), time.count());
  bool intersects = false;
  for (const auto& derive : LiveDerivesOf(part))
    if (derive->GetCompDef() && ZmoIs<QoxAssembly>(derive->GetCompDef()->GetComponent()))
      intersects = PrintOccurrences(derive, part, before) || intersects;
  if (part->GetBodies().empty())
    fmt::print(stderr, "tvqo: warning: {} holds no body now{}.\n",
               Wyx::ToUtf8(Wyx::FileNameOf(part.GetTargetFile())),
               intersects ? ": what it intersects meets nothing" : "");
}
