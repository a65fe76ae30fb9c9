// The language of expressions: "2 * (width + 5 mm)", "height * tan(3 deg)", "max(a, 1 in^2 / b)".
//
// It has + - * / ^, brackets, numbers with units, the constants PI and E, functions and variables.
// A plain number that is added to a length, or given where a length is asked for, counts in the
// length unit in force; the same goes for angles. Trigonometric functions insist on an angle.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/model/units/unit.h"

// A value in centimetres and radians.
struct QoxQuantity {
  double value = 0;
  QoxDimension dimension;
};

struct QoxEvaluation {
  // Where the text names a variable.
  struct Mention {
    size_t position;
    size_t length;
  };

  explicit operator bool() const { return error.empty(); }

  double value = 0;  // finite, in centimetres and radians
  std::vector<Mention> variables;
  bool is_literal = false;  // one number, with no more than a sign and a unit
  std::wstring error;       // what is wrong, in a sentence
};

namespace QoxUnitParserUtil {

using VariableLookup = std::function<std::optional<QoxQuantity>(std::wstring_view name)>;

// The value of `text`, which must measure what `unit` does. Variables are looked up in the order
// in which the text names them.
QoxEvaluation Evaluate(std::wstring_view text, const QoxUnitComplex& unit,
                       const QoxUnitSystem& system = {}, const VariableLookup& lookup = {});

bool IsValidConstantStr(std::wstring_view name);
bool IsValidFunctionStr(std::wstring_view name);
bool IsValidUnitStr(std::wstring_view name);
// A constant, a function or a unit.
bool IsReservedName(std::wstring_view name);
// An expression could name a variable so.
bool IsValidVariableStr(std::wstring_view name);

}  // namespace QoxUnitParserUtil
