/*
 * Feeds texts to the unit parser and checks the value or the reason for refusal. Evaluate supplies
 * the setting they share: millimetres for bare lengths and one known parameter, w.
 */
#include "platform/model/units/unit_parser.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/base/text.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr QoxUnitSystem kMillimeters{.length = QoxLengthUnit::kMillimeter};

// The lookup knows only w, a length of 5 cm; another name gives nullopt and so counts as unknown.
QoxEvaluation Evaluate(std::wstring_view text, const QoxUnitComplex& unit) {
  return QoxUnitParserUtil::Evaluate(text, unit, kMillimeters, [](std::wstring_view name) {
    return name == L"w" ? std::optional(QoxQuantity{5, {.length = 1}}) : std::nullopt;
  });
}

TEST(UnitParser, GivesCentimetresAndRadians) {
  // A bare number takes its unit from its place: in "w + 10" it is 10 mm, giving 5 + 1 = 6, while
  // the factors in "2 * (w - 1 cm) / 4" stay plain. Powers group from the right and bind tighter
  // than a leading minus: -4 + 512 + 0.5 = 508.5.
  const struct {
    const wchar_t* text;
    QoxUnitComplex unit;
    double value;
  } cases[] = {
      {L"25", kQoxDistance, 2.5},
      {L"25", kQoxCentimeter, 25},
      {L"1 in + 2mm", kQoxDistance, 2.74},
      {L"w + 10", kQoxDistance, 6},
      {L"2 * (w - 1 cm) / 4", kQoxDistance, 2},
      {L"1e1-2-3", kQoxUnitless, 5},
      {L"-2^2 + 2^3^2 + 2^-1", kQoxUnitless, 508.5},
      {L"(1 + 1) ft", kQoxDistance, 60.96},
      {L"300 mm^2", QoxUnitComplex::Length({}, 2), 3},
      {L"sqrt(w^2 + (12 cm)^2)", kQoxDistance, 13},
      {L"max(w, 70)", kQoxDistance, 7},
      {L"w * sin(30 deg)", kQoxDistance, 2.5},
      {L"90", kQoxAngle, kPi / 2},
      {L"PI rad - atan(1)", kQoxAngle, 3 * kPi / 4},
      {L"w / 1 mm", kQoxUnitless, 50},
      {L"1 ul", kQoxUnitless, 1},
  };
  for (const auto& [text, unit, value] : cases) {
    const QoxEvaluation result = Evaluate(text, unit);
    EXPECT_TRUE(result) << Wyx::ToUtf8(result.error);
    EXPECT_NEAR(result.value, value, 1e-12) << Wyx::ToUtf8(text);
  }
}

TEST(UnitParser, RefusesWhatIsNoLength) {
  // The two long texts nest 100000 deep, so the parser has to stop with an error before its
  // recursion uses up the stack.
  for (const std::wstring& text :
       {std::wstring(), std::wstring(100000, L'('), std::wstring(100000, L'-')})
    EXPECT_FALSE(Evaluate(text, kQoxDistance));
  for (const wchar_t* text :
       {L"abc", L"3 deg", L"w * w", L"w + 1 rad", L"1 / 0", L"1e999", L"(1", L"1 2", L"1 +",
        L"sqrt(w)", L"sqrt(-1)", L"sin(30)", L"max(1)", L"mm"})
    EXPECT_FALSE(Evaluate(text, kQoxDistance)) << Wyx::ToUtf8(text);
}

// A name where a unit would stand is taken for a misspelt unit; elsewhere the text is pointed at.
TEST(UnitParser, SaysWhyATextIsRefused) {
  const struct {
    const wchar_t* text;
    const wchar_t* reason;
  } cases[] = {
      {L"2 zz",
       L"\"2 zz\" is not valid: \"zz\" is not a unit; the units are cm, mm, m, in, ft, "
       L"micron, rad and deg."},
      {L"(w + 2) zz", L"\"zz\" is not a unit"},
      {L"2 mm zz", L"\"zz\" is not a unit"},
      {L"2 * zz", L"there is no parameter \"zz\""},
      {L"2 )", L"\")\" is not expected there"},
      {L"2 +", L"it ends too soon"},
      {L"3 deg", L"it is an angle, where a length is needed"},
  };
  for (const auto& [text, reason] : cases) {
    const QoxEvaluation result = Evaluate(text, kQoxDistance);
    // The reason need only occur within the message, so most cases give just the part that tells
    // them apart.
    EXPECT_NE(result.error.find(reason), std::wstring::npos)
        << Wyx::ToUtf8(text) << ": " << Wyx::ToUtf8(result.error);
  }
}

}  // namespace
