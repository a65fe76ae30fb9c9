/*
 * Converts between numbers and text in a document's units, and makes parameters from expressions.
 * Evaluation is left to the parser, which calls back into a lookup over the fragment's variables.
 * Creation works the other way round: the parameter exists first, then takes its expression and
 * its name, and is destroyed if either is refused.
 */
#include "platform/model/units/unit_util.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/model/core/fragment.h"
#include "platform/model/parameters/real.h"
#include "platform/model/units/unit_manager.h"

namespace QoxUnitUtil {
namespace {

constexpr uint32_t kInvalidName = 0xE0040510;
constexpr const char* kSource = "Model/Units";

// What a double always keeps; more would show the rounding of a change of unit.
constexpr int kSignificantDigits = 15;
// Fixed notation is longest for the largest doubles: a sign, 309 digits, a point and 15 decimals
// make 326 characters.
constexpr size_t kLongestNumber = 330;

}  // namespace

std::wstring Format(double value, const QoxUnitComplex& unit, const QoxUnitSystem& system,
                    int decimals) {
  std::array<char, kLongestNumber> digits;
  const auto notation = decimals < 0 ? std::chars_format::general : std::chars_format::fixed;
  // The cap also keeps the text within the buffer. General notation drops trailing zeros: 12.5
  // gives "12.5" here, but "12.500" with three decimals.
  const int precision = decimals < 0 ? kSignificantDigits : std::min(decimals, kSignificantDigits);
  char* const end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                  unit.FromInternal(value, system), notation, precision)
                        .ptr;
  return std::wstring(digits.data(), end) + L' ' + unit.Name(system);
}

QoxEvaluation Evaluate(const std::wstring& text, const ZmoRef<QoxFragment>& fragment,
                       const QoxUnitComplex& unit, QoxReals* inputs) {
  const auto lookup = [&](std::wstring_view name) -> std::optional<QoxQuantity> {
    if (!fragment) return std::nullopt;
    const auto real = ZmoCast<QoxReal>(fragment.Peek()->Variables().Find(std::wstring(name)));
    if (!real) return std::nullopt;
    // Appends without clearing the list or dropping repeats, and what was found stays there even
    // if the evaluation then fails.
    if (inputs) inputs->push_back(real);
    return QoxQuantity{real.Peek()->GetValue(), real.Peek()->GetUnitType().Dimension()};
  };
  return QoxUnitParserUtil::Evaluate(text, unit, QoxUnitManager::UnitsOf(fragment), lookup);
}

WyxResult CreateRealAndEqn(const std::wstring& text, const ZmoRef<QoxFragment>& fragment,
                           const QoxUnitComplex& unit, const std::wstring& name,
                           ZmoRef<QoxReal>& real) {
  real = Zmo::New<QoxReal>(fragment, fragment, 0.0, unit);
  WyxResult result = real->SetExpression(text);
  // The name is tried only once the expression holds. With an empty name the fragment is
  // dereferenced, so it must not be null then.
  if (result.Succeeded() &&
      !real->SetName(name.empty() ? fragment->Variables().NextDimensionName() : name))
    result = WyxResult::PostResultN(kInvalidName, kSource, {name});
  if (!result.Succeeded()) {
    Zmo::Destroy(real);
    real = nullptr;
  }
  return result;
}

}  // namespace QoxUnitUtil
