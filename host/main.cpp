// The command line of tvqo. Each command is a function in host/commands/ that takes a struct of
// options and returns a result; this file only parses, and reports failure.
#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <limits>

#include "host/commands/demo.h"
#include "host/commands/derive.h"
#include "host/commands/export.h"
#include "host/commands/features.h"
#include "host/commands/import.h"
#include "host/commands/show.h"
#include "host/commands/update.h"
#include "host/module_session.h"
#include "host/progress_line.h"
#include "platform/base/result.h"
#include "platform/base/text.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Shells report a program that a signal ended as 128 plus the signal's number; SIGINT is 2, which
// gives 130.
constexpr int kExitInterrupted = 128 + SIGINT;

// What the parsed command line asks for.
using Action = std::function<WyxResult()>;

// Adds a command that runs `run` on the options that `declare` binds to the command line.
template <typename Options, typename Declare>
void AddCommand(CLI::App& app, Action& action, const char* name, const char* description,
                WyxResult (*run)(const Options&), Declare declare) {
  // CLI11 keeps references to the fields that `declare` binds and writes to them while parsing,
  // long after this function has returned. The callback's copy of the pointer keeps them alive
  // until then, and the action's copy while the command runs.
  const auto options = std::make_shared<Options>();
  CLI::App& command = *app.add_subcommand(name, description);
  declare(command, *options);
  // The callback runs inside parse() and only stores the work. Run() calls it later, when the
  // whole command line has been accepted and the module is attached.
  command.callback([&action, run, options] { action = [run, options] { return run(*options); }; });
}

// A finite number from `low` (left out when `open`) to `high`, or else a message that says what is
// wanted, in `what`. CLI11 alone would read "nan" and "inf" as numbers, and a range takes NaN in,
// since every comparison with it is false.
CLI::Validator NumberIn(double low, double high, bool open, std::string what) {
  // CLI11 takes an empty string from a validator as acceptance, and other text as the error
  // message.
  return CLI::Validator(
      [=](const std::string& text) {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // An empty text leaves `end` at its start, and "5x" leaves it at the "x", so both fail. A
        // number too large for a double, such as "1e999", comes back as infinity and fails the
        // last test.
        const bool is_number = end != text.c_str() && *end == '\0' && std::isfinite(value);
        // With limits 0 and 1, "0" passes when `open` is false and fails when it is true, while
        // "1" passes in both cases.
        if (is_number && (open ? value > low : value >= low) && value <= high) return std::string();
        return "\"" + text + "\" is not " + what;
      },
      "", "");
}

// The largest finite double, so the upper comparison in NumberIn holds for every finite value.
constexpr double kNoLimit = std::numeric_limits<double>::max();

void DeclareShrinkwrap(CLI::App& command, ShrinkwrapOptions& options) {
  constexpr char kGroup[] = "Shrinkwrap of an assembly (MAX is a length, such as \"12 mm\")";
  command
      .add_option("--remove-small-parts", options.small_part_ratio,
                  "Leave out parts whose bounding box has a diagonal shorter than this share of "
                  "the diagonal of the box around all the assembly's solids (surface bodies do "
                  "not count)")
      ->type_name("RATIO")
      ->check(NumberIn(0, 1, false, "a share from 0 to 1, such as 0.05"))
      ->group(kGroup);
  command.add_flag("--remove-hidden", options.remove_hidden, "Leave out parts that cannot be seen")
      ->group(kGroup);
  // The field comes in by `auto&`, so CLI11 converts the text to that field's own type and stores
  // it there directly.
  const auto add_limit = [&](const char* name, auto& limit, const char* description) {
    command.add_option(name, limit, description)->type_name("MAX")->group(kGroup);
  };
  add_limit("--patch-holes", options.max_hole_perimeter, "Close holes up to this perimeter");
  add_limit("--remove-cuts", options.max_cut_perimeter,
            "Fill pockets and slots up to this perimeter");
  add_limit("--remove-fillets", options.max_fillet_radius, "Sharpen fillets up to this radius");
  add_limit("--remove-chamfers", options.max_chamfer_distance,
            "Sharpen chamfers up to this distance");
}

void DeclareDerive(CLI::App& command, DeriveOptions& options) {
  // This map is gone when parsing starts, so both lambdas below hold copies of it. `options` can
  // be captured by reference because AddCommand keeps the object alive.
  const std::map<std::string, DerivedMirrorPlane> planes = {{"xy", DerivedMirrorPlane::kXY},
                                                            {"yz", DerivedMirrorPlane::kYZ},
                                                            {"zx", DerivedMirrorPlane::kZX}};
  command.add_option("SOURCE", options.source, "The document to derive")->required();
  command.add_option("-o,--output", options.target, "The part to derive it into")->required();
  command.add_option("--scale", options.scale, "Scale about the origin: a number or an expression");
  command
      .add_option_function<std::string>(
          "--mirror", [&, planes](const std::string& plane) { options.mirror = planes.at(plane); },
          "Mirror in this plane")
      ->check(CLI::Validator(
          [planes](const std::string& plane) {
            // The keys are lower case and compared exactly, so "XY" is refused. CLI11 runs this
            // check before it calls the function above, which is why planes.at() there finds its
            // key.
            return planes.contains(plane) ? std::string()
                                          : "\"" + plane + "\" is not a plane: give xy, yz or zx";
          },
          "xy|yz|zx", ""));
  command.add_flag("--single-body", options.single_body, "Unite the solids into one body");
  command.add_flag("--no-merge-faces", options.no_merge_faces, "Keep the seams where solids meet");
  command.add_flag("--work-surfaces", options.work_surfaces, "Derive solids as work surfaces");
  command.add_flag("--reduced-memory", options.reduced_memory, "Keep no copies of source bodies");
  command.add_option("--member", options.member, "Derive this member of a part family")
      ->type_name("NAME");
  command.add_flag("--add", options.add,
                   "Add this derive to a part that holds a derive of another source");

  OccurrenceChoices& choices = options.occurrences;
  // An option bound to a list would otherwise take every value that follows it. With extra
  // arguments off, each flag takes one value: in "--cut A box.qzj" the second word is left over
  // for SOURCE, and two cuts are written "--cut A --cut B".
  const auto add_choice = [&](const char* name, auto& occurrences, const char* description) {
    command.add_option(name, occurrences, description)
        ->type_name("OCCURRENCE")
        ->allow_extra_args(false)
        ->group("Assemblies");
  };
  add_choice("--cut", choices.cut, "Cut with this occurrence; implies --single-body");
  add_choice("--intersect", choices.intersect, "Intersect with it; implies --single-body");
  add_choice("--box", choices.box, "Take its bounding box instead");
  add_choice("--exclude", choices.exclude, "Leave it out");
  command.add_flag("--remove-voids", options.remove_voids, "Fill closed cavities")
      ->group("Assemblies");
  DeclareShrinkwrap(command, options.shrinkwrap);
}

void DeclareUpdate(CLI::App& command, UpdateOptions& options) {
  command.add_option("TARGET", options.target, "The part to update")->required();
  command.add_flag("--break-link", options.break_link, "Then make it independent of its sources");
}

void DeclareDemo(CLI::App& command, DemoOptions& options) {
  // capture_default_str reads the field as it is now and shows that value in the help, so the
  // options must already hold their defaults here.
  command.add_option("DIR", options.folder, "Where to leave its files")->capture_default_str();
  command.add_flag("--replace", options.replace,
                   "Replace the documents of an earlier demo that DIR holds");
}

void DeclareImport(CLI::App& command, ImportOptions& options) {
  command.add_option("MODEL", options.model, "The STEP file to read")->required();
  command.add_option("-o,--output", options.output, "A part (.qzk) or an assembly (.qzj)")
      ->required();
  constexpr char kGroup[] = "The STEP reader, which runs as a process of its own";
  // The range is open at zero: "0" is refused and "0.5" is taken.
  command
      .add_option("--step-time-limit", options.step_time_limit,
                  "Stop the reader after this many seconds")
      ->type_name("SECONDS")
      ->check(NumberIn(0, kNoLimit, true, "a number of seconds above zero, such as 600"))
      ->capture_default_str()
      ->group(kGroup);
  // Unlike the time limit this shows no default value in the help, since the default depends on
  // the machine; the description tells it instead.
  command
      .add_option("--step-memory-limit", options.step_memory_limit,
                  "Stop the reader when it needs more memory than this; by default three quarters "
                  "of the machine's")
      ->type_name("MiB")
      ->check(NumberIn(0, kNoLimit, true, "a number of MiB above zero, such as 4096"))
      ->group(kGroup);
  command.add_flag("-v,--verbose", options.verbose, "List each document written");
}

void DeclareShow(CLI::App& command, ShowOptions& options) {
  command.add_option("DOC", options.document, "A part or an assembly")->required();
}

void DeclareExport(CLI::App& command, ExportOptions& options) {
  command.add_option("DOC", options.document, "A part or an assembly")->required();
  command.add_option("-o,--output", options.output, "The STEP file to write")->required();
}

// To add a command, write its options struct, a function that takes it and returns a result, and a
// Declare function, then join them here. The options type is deduced from the function, and
// Declare must accept the same type.
void AddCommands(CLI::App& app, Action& action) {
  AddCommand(app, action, "demo", "Derive a part from a small assembly, and update it", Demo,
             DeclareDemo);
  AddCommand(app, action, "import", "Make documents of a STEP file", Import, DeclareImport);
  AddCommand(app, action, "show", "Print a document's tree and bodies", Show, DeclareShow);
  AddCommand(app, action, "export", "Write a document's bodies to a STEP file", Export,
             DeclareExport);
  AddCommand(app, action, "derive", "Derive a document into a part", Derive, DeclareDerive);
  AddCommand(app, action, "update", "Update a part from its sources", Update, DeclareUpdate);
  // It has no options to bind, so it sets the action itself instead of going through AddCommand.
  app.add_subcommand("features", "List the feature types that the module registers")
      ->callback([&action] { action = ListFeatures; });
}

// Prints the reason as one line, whatever line breaks it holds: each run of white space becomes
// one space, so "a\n  b" is printed as "a b". It hands the exit code back so that callers can
// report and return in one statement.
int Report(const std::string& reason, int exit_code) {
  std::string line;
  for (const char c : reason) {
    // A plain char may be negative for bytes of UTF-8 text beyond ASCII, and isspace is undefined
    // for such values, hence the cast.
    const bool is_space = std::isspace(static_cast<unsigned char>(c));
    if (!is_space)
      line += c;
    else if (!line.ends_with(' '))
      line += ' ';
  }
  fmt::print(stderr, "tvqo: {}\n", line);
  return exit_code;
}

// Goes in a fixed order: parse, attach the module, take over interrupts, run the action, then turn
// its result into an exit code. Help, version and usage errors return before the module is
// attached.
int Run(int argc, char** argv) {
  CLI::App app("A small host for TvQo: derived parts and assemblies, and modelling features.",
               "tvqo");
  app.set_version_flag("--version", "tvqo " TVQO_VERSION);
  // No subcommand at all is let through here, so that the check of `action` below can answer with
  // its own message.
  app.require_subcommand(0, 1);
  Action action;
  AddCommands(app, action);
  // Success and ValidationError both derive from ParseError, so they must be caught before it.
  // Success is what --help and --version throw; app.exit prints their text and returns zero.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& request) {
    return app.exit(request);
  } catch (const CLI::ValidationError& error) {
    return Report(error.what(), kExitUsage);
  } catch (const CLI::ParseError& error) {
    return Report(std::string(error.what()) +
                      ". tvqo --help lists the commands, and tvqo COMMAND --help what each takes.",
                  kExitUsage);
  }
  if (!action) return Report("No command was given; tvqo --help lists them.", kExitUsage);

  // Must outlive the work. `result` is declared after it and is therefore destroyed before the
  // module is detached.
  const ModuleSession module;
  if (!module.IsAttached())
    return Report("The module did not load: its resource file TvQoRes.txt is missing.",
                  kExitFailure);
  // An interrupt before this point still has its earlier effect, which by default ends the program
  // at once.
  StopAtInterrupt();
  const WyxResult result = action();
  // Tested before WasInterrupted, so an interrupt that came too late to stop the work does not
  // turn a finished command into a failure.
  if (result.Succeeded()) return EXIT_SUCCESS;
  // Whatever the work said as it stopped, it stopped because it was asked to.
  if (WasInterrupted()) return Report("Interrupted; every file is as it was.", kExitInterrupted);
  return Report(Wyx::ToUtf8(result.Text()), kExitFailure);
}

}  // namespace

// Catching here also makes sure that the stack is unwound, so that the ModuleSession in Run closes
// the documents and detaches; an exception that nothing catches may end the program without
// running destructors.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    return Report(error.what(), kExitFailure);
  }
}
