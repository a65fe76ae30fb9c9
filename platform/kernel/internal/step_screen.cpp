/*
 * Scans a STEP file one character at a time, without holding the text, and stops at the first
 * number that is not finite or the first list nested too deep. Screen keeps the state between
 * characters: whether it is in a quoted text or a comment, the word gathered so far, the depth and
 * the line. Words and brackets count only outside texts and comments. EndWord judges a word once a
 * character that cannot belong to it arrives.
 */
#include "platform/kernel/internal/step_screen.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/base/paths.h"
#include "platform/base/text.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/internal/commit.h"

namespace obx::internal {
namespace {

bool IsWordCharacter(char c) {
  // The cast matters: isalnum is undefined for a negative char, as bytes above 127 may be. Signs
  // and points belong to a word, so 1.E+400 stays whole.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '+' ||
         c == '-';
}

// Words that a careless writer gives for a number that is not one.
bool NamesNoNumber(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!word.empty() && (word.front() == '+' || word.front() == '-')) word.erase(0, 1);
  return word == "NAN" || word == "INF" || word == "INFINITY";
}

bool IsNonFiniteNumber(const std::string& word) {
  if (NamesNoNumber(word)) return true;
  // Needs a word that is not empty, which EndWord sees to.
  const char first = word.front();
  if (!std::isdigit(static_cast<unsigned char>(first)) && first != '+' && first != '-')
    return false;
  // STEP writes exponents with E; a value past the range of a double reads as infinite.
  const double value = std::strtod(word.c_str(), nullptr);
  // 1.E+400 overflows to infinity and is refused, while 1.E+300 passes.
  return !std::isfinite(value);
}

class Screen {
 public:
  explicit Screen(const std::filesystem::path& file) : file_(file) {}

  WyxResult Run(std::istreambuf_iterator<char> at, std::istreambuf_iterator<char> end) {
    while (at != end) {
      const char c = *at++;
      // Counted before the state is looked at, so lines inside texts and comments count too.
      if (c == '\n') ++line_;
      if (in_comment_) {
        if (previous_ == '*' && c == '/') in_comment_ = false;
      } else if (in_text_) {
        if (c == '\'') in_text_ = false;  // a doubled quote reopens the text at once
      } else if (c == '\'') {
        if (WyxResult ended = EndWord(); !ended.Succeeded()) return ended;
        in_text_ = true;
      } else if (previous_ == '/' && c == '*') {
        in_comment_ = true;
        word_.clear();
      } else if (IsWordCharacter(c)) {
        word_ += c;
      } else {
        if (WyxResult ended = EndWord(); !ended.Succeeded()) return ended;
        // A depth of 100 passes; the bracket that would open level 101 is refused.
        if (c == '(' && ++depth_ > kDeepestStepNesting) return TooDeep();
        if (c == ')') --depth_;
      }
      // The star that opens a comment does not also close it.
      previous_ = in_comment_ && c == '*' && previous_ == '/' ? '\0' : c;
    }
    // The last word may run up to the end of the file with nothing after it.
    return EndWord();
  }

 private:
  WyxResult EndWord() {
    if (word_.empty()) return {};
    const std::string word = std::move(word_);
    // A string that was moved from holds no certain value, so it is emptied before the next word.
    word_.clear();
    if (!IsNonFiniteNumber(word)) return {};
    return WyxResult::PostResultN(kStepNumberNotFinite, kKernelSource,
                                  {Wyx::FromFilePath(file_), Wyx::FromUtf8(word), Line()});
  }

  WyxResult TooDeep() const {
    return WyxResult::PostResultN(
        kStepNestedTooDeep, kKernelSource,
        {Wyx::FromFilePath(file_), Line(), std::to_wstring(kDeepestStepNesting)});
  }

  std::wstring Line() const { return std::to_wstring(line_); }

  const std::filesystem::path& file_;
  std::string word_;
  int depth_ = 0;
  size_t line_ = 1;
  char previous_ = '\0';
  bool in_text_ = false, in_comment_ = false;
};

}  // namespace

WyxResult ScreenStepText(const std::filesystem::path& file) {
  std::ifstream text(file, std::ios::binary);
  if (!text)
    return WyxResult::PostResultN(kUnreadableFile, kKernelSource, {Wyx::FromFilePath(file)});
  return Screen(file).Run(std::istreambuf_iterator<char>(text), {});
}

}  // namespace obx::internal
