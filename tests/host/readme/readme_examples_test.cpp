// The README shows what tvqo prints. Its examples are run here as its reader would run them, and
// each must print what the README says, so that the two cannot drift apart.
#include <gmock/gmock.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/program.h"
#include "tests/support/solids.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using solids::Box;
using solids::Cylinder;
using solids::Ok;

// One command of the README, and the lines it shows for standard output and standard error.
struct Example {
  std::vector<std::string> arguments;
  std::vector<std::string> out, err;
};

// Words apart at spaces, but for those in double quotes.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  bool quoted = false, in_word = false;
  for (const char c : line) {
    if (c == ' ' && !quoted) {
      in_word = false;
      continue;
    }
    if (!in_word) words.emplace_back();
    in_word = true;
    if (c == '"')
      quoted = !quoted;
    else
      words.back() += c;
  }
  return words;
}

// The block of examples under "Using tvqo": "$ ./run ARGUMENTS  # a comment", then what it prints,
// where a line "tvqo: ..." is on standard error.
std::vector<Example> ExamplesOfTheReadme() {
  std::ifstream readme(TVQO_README);
  std::vector<Example> examples;
  bool in_section = false, in_block = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) in_section = line == "## Using tvqo";
    if (!in_section) continue;
    if (line.starts_with("```")) {
      if (in_block) break;
      in_block = true;
      continue;
    }
    if (!in_block || line.empty()) continue;
    if (line.starts_with("$ ./run ")) {
      const std::string command = line.substr(8, line.find("  #") - 8);
      examples.push_back({Words(command), {}, {}});
    } else if (!examples.empty()) {
      (line.starts_with("tvqo: ") ? examples.back().err : examples.back().out).push_back(line);
    }
  }
  return examples;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// In a line of the README, "…" stands for any text; a line of "…" alone for any lines.
bool Matches(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  const auto pattern_of = [](const std::string& line) {
    std::string pattern;
    for (size_t at = 0; at < line.size();) {
      if (line.compare(at, 3, "…") == 0) {
        pattern += ".*";
        at += 3;
        continue;
      }
      if (std::string_view("\\^$.|?*+()[]{}").find(line[at]) != std::string_view::npos)
        pattern += '\\';
      pattern += line[at++];
    }
    return std::regex(pattern);
  };
  std::function<bool(size_t, size_t)> from = [&](size_t line, size_t want) {
    if (want == expected.size()) return line == lines.size();
    if (expected[want] == "…")
      return from(line, want + 1) || (line < lines.size() && from(line + 1, want));
    return line < lines.size() && std::regex_match(lines[line], pattern_of(expected[want])) &&
           from(line + 1, want + 1);
  };
  return from(0, 0);
}

// A gearbox of a housing, a shaft through it and a gear on the shaft, as an exporter would write
// it. The newer model has a longer housing.
void WriteGearbox(const fs::path& file, double housing_length) {
  ASSERT_TRUE(Ok(obx::write_step_products(
      file, {{L"Housing", Box({0, 0, 0}, {housing_length, 4, 4}), {}},
             {L"Shaft", Cylinder({3, 2, -1}, 0.25, 7), {}},
             {L"Gear", Cylinder({3, 2, 4}, 1.5, 1), {}},
             {L"Gearbox", {}, {{L"Housing:1", 0, {}}, {L"Shaft:1", 1, {}}, {L"Gear:1", 2, {}}}}})));
}

TEST(Readme, EachExamplePrintsWhatTheReadmeSays) {
  const std::vector<Example> examples = ExamplesOfTheReadme();
  ASSERT_GE(examples.size(), 5u);
  const TempFolder folder;
  const fs::path before = fs::current_path();
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  ASSERT_EQ(RunTvqo({"demo"}).status, 0);  // what ./run alone does
  int imports = 0;
  for (const Example& example : examples) {
    SCOPED_TRACE(testing::PrintToString(example.arguments));
    if (example.arguments.size() > 1 && example.arguments[0] == "import" &&
        example.arguments[1] == "gearbox.step")
      WriteGearbox("gearbox.step", ++imports == 1 ? 6 : 8);
    const ProgramRun run = RunTvqo(example.arguments);
    EXPECT_EQ(run.status,
              example.err.empty() || example.err[0].find("warning") != std::string::npos ? 0 : 1);
    EXPECT_TRUE(Matches(Lines(run.out), example.out)) << run.out;
    EXPECT_TRUE(Matches(Lines(run.err), example.err)) << run.err;
  }
  fs::current_path(before);
}

std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The README's list of features, and the types that `tvqo features` lists but for those of derives,
// name the same types alike.
TEST(Readme, NamesTheFeatureTypesAsTvqoListsThem) {
  std::ifstream readme(TVQO_README);
  std::string list;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("- **Features:** "))
      list = line.substr(16);
    else if (!list.empty() && line.starts_with("  ") && list.find('.') == std::string::npos)
      list += " " + line.substr(2);
  }
  std::istringstream names(
      std::regex_replace(list.substr(0, list.find('.')), std::regex(",? and |, "), "|"));
  std::set<std::string> in_readme, listed;
  for (std::string name; std::getline(names, name, '|');) in_readme.insert(Lower(name));
  for (const std::string& line : Lines(RunTvqo({"features"}).out)) {
    const std::string name = Lower(line.substr(0, line.find("  ")));
    if (!name.starts_with("derived ") && name != "feature type") listed.insert(name);
  }
  EXPECT_EQ(in_readme, listed);
}

}  // namespace
