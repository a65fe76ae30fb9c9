/*
 * Evaluates a typed expression such as "2 * (1 in + 3 mm)" by recursive descent, without building
 * a tree. Sum calls Product, Product calls Signed, and Signed calls Powered on an Operand, so the
 * deeper a method lies, the tighter its operator binds. Each hands back a value in centimetres and
 * radians with its dimension, and dimensions are checked as values are combined. The methods share
 * position_, which just moves forward, and result_, whose first error makes them unwind. Run
 * starts the descent and brings the result to the dimension asked for.
 */
#include "platform/model/units/unit_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/base/text.h"

namespace {

// Limits how many Signed calls are open at once. Parentheses, chains of signs and exponents all
// recurse through Signed, so this bounds the call stack.
constexpr int kMaxNesting = 200;
constexpr double kMaxUnitPower = 100;
constexpr QoxDimension kAngle{.angle = 1};

struct Constant {
  std::wstring_view name;
  double value;
};
constexpr Constant kConstants[] = {{L"PI", std::numbers::pi}, {L"E", std::numbers::e}};

enum class Signature { kAngleToNumber, kNumberToAngle, kNumberToNumber, kSame, kRoot, kPair };

struct Function {
  std::wstring_view name;
  Signature signature;
  // Takes two numbers for each function so that one pointer type serves the whole table; functions
  // of one argument ignore the second.
  double (*apply)(double, double);
};
constexpr Function kFunctions[] = {
    {L"sin", Signature::kAngleToNumber, [](double x, double) { return std::sin(x); }},
    {L"cos", Signature::kAngleToNumber, [](double x, double) { return std::cos(x); }},
    {L"tan", Signature::kAngleToNumber, [](double x, double) { return std::tan(x); }},
    {L"asin", Signature::kNumberToAngle, [](double x, double) { return std::asin(x); }},
    {L"acos", Signature::kNumberToAngle, [](double x, double) { return std::acos(x); }},
    {L"atan", Signature::kNumberToAngle, [](double x, double) { return std::atan(x); }},
    {L"exp", Signature::kNumberToNumber, [](double x, double) { return std::exp(x); }},
    {L"ln", Signature::kNumberToNumber, [](double x, double) { return std::log(x); }},
    {L"log", Signature::kNumberToNumber, [](double x, double) { return std::log10(x); }},
    {L"floor", Signature::kNumberToNumber, [](double x, double) { return std::floor(x); }},
    {L"ceil", Signature::kNumberToNumber, [](double x, double) { return std::ceil(x); }},
    {L"round", Signature::kNumberToNumber, [](double x, double) { return std::round(x); }},
    {L"abs", Signature::kSame, [](double x, double) { return std::abs(x); }},
    {L"sqrt", Signature::kRoot, [](double x, double) { return std::sqrt(x); }},
    {L"min", Signature::kPair, [](double x, double y) { return std::min(x, y); }},
    {L"max", Signature::kPair, [](double x, double y) { return std::max(x, y); }},
};

template <typename Row, size_t N>
const Row* Find(const Row (&table)[N], std::wstring_view name) {
  // Capitals count: PI is a constant, while pi goes on to the parameter lookup.
  const auto row = std::ranges::find(table, name, &Row::name);
  return row != std::end(table) ? row : nullptr;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool StartsName(wchar_t c) {
  return c == L'_' || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c > 0x7F;
}
bool ContinuesName(wchar_t c) { return StartsName(c) || IsDigit(c); }

// Evaluates while it descends. After the first error the values no longer matter.
class Parser {
 public:
  Parser(std::wstring_view text, const QoxUnitSystem& system,
         const QoxUnitParserUtil::VariableLookup& lookup)
      : text_(text), system_(system), lookup_(lookup) {}

  QoxEvaluation Run(QoxDimension wanted) && {
    const QoxQuantity quantity = Sum();
    if (!AtEnd()) FailHere();
    result_.value = As(wanted, quantity);
    // One number with its sign and units is a literal, as in -5 mm. (5) counts two operands and PI
    // counts no number, so neither is one.
    result_.is_literal = operands_ == 1 && numbers_ == 1;
    return std::move(result_);
  }

 private:
  QoxQuantity Sum() {
    QoxQuantity sum = Product();
    while (const wchar_t sign = AcceptOneOf(L"+-")) {
      QoxQuantity term = Product();
      MakeAlike(sum, term);
      sum.value = Finite(sign == L'+' ? sum.value + term.value : sum.value - term.value);
    }
    return sum;
  }

  QoxQuantity Product() {
    QoxQuantity product = Signed();
    // Units are read with the operand and so bind tighter than division: 1 / 2 mm is 1 / 0.2 = 5
    // per centimetre, not half a millimetre.
    while (const wchar_t operation = AcceptOneOf(L"*/"))
      product = Multiply(product, Signed(), operation == L'*' ? 1 : -1);
    return product;
  }

  QoxQuantity Signed() {
    if (++nesting_ > kMaxNesting) Fail(L"it is nested too deeply");
    // Unwinds after any error; the skipped decrement of nesting_ no longer matters then.
    if (!result_) return {};
    const wchar_t sign = AcceptOneOf(L"+-");
    // The power is taken before the sign, so -2^2 is -4.
    QoxQuantity quantity = sign ? Signed() : Powered(Operand());
    if (sign == L'-') quantity.value = -quantity.value;
    --nesting_;
    return quantity;
  }

  QoxQuantity Powered(const QoxQuantity& base) {
    if (!AcceptOneOf(L"^")) return base;
    // Signed reads the exponent with its own sign and power, which allows 2^-1 and groups 2^3^2
    // from the right, as 2^9 = 512. As rejects an exponent that has a dimension.
    const double exponent = As({}, Signed());
    return {Finite(std::pow(base.value, exponent)), Raise(base.dimension, exponent)};
  }

  QoxQuantity Operand() {
    ++operands_;
    if (AcceptOneOf(L"(")) {
      const QoxQuantity inner = Sum();
      Expect(L")");
      return WithUnits(inner);
    }
    const std::wstring_view name = PeekName();
    if (name.empty()) return WithUnits({Number()});

    const size_t start = std::exchange(position_, position_ + name.size());
    if (const Function* function = Find(kFunctions, name)) return Call(*function);
    if (const Constant* constant = Find(kConstants, name)) return WithUnits({constant->value});
    if (const auto variable = lookup_ ? lookup_(name) : std::nullopt) {
      result_.variables.push_back({start, name.size()});
      return *variable;
    }
    Fail(L"there is no parameter \"" + std::wstring(name) + L"\"");
    return {};
  }

  double Number() {
    // The slice may take in too much, as in 2+3; from_chars stops where the number ends, and just
    // the part it used is skipped. The slice is all ASCII, so bytes of the UTF-8 text count the
    // same as characters.
    const size_t end = text_.find_first_not_of(L"0123456789.eE+-", position_);
    const std::string digits = Wyx::ToUtf8(text_.substr(position_, end - position_));
    double number = 0;
    const auto [last, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc()) FailHere();
    position_ += last - digits.data();
    ++numbers_;
    return number;
  }

  // A power after a unit raises the unit alone: "3 mm^2" is three square millimetres.
  QoxQuantity WithUnits(QoxQuantity quantity) {
    while (const auto unit = QoxUnitComplex::Named(PeekName())) {
      position_ += PeekName().size();
      QoxQuantity one{unit->ToInternal(1), unit->Dimension()};
      if (AcceptOneOf(L"^")) {
        const double sign = AcceptOneOf(L"-") ? -1 : 1;
        const double power = sign * Number();
        // The power belongs to the unit, so 3 mm^2 still counts one number and stays a literal.
        --numbers_;
        one = {std::pow(one.value, power), Raise(one.dimension, power)};
      }
      quantity = Multiply(quantity, one, 1);
    }
    return quantity;
  }

  QoxQuantity Call(const Function& function) {
    Expect(L"(");
    QoxQuantity first = Sum();
    QoxQuantity second;
    if (function.signature == Signature::kPair) {
      Expect(L",;");
      second = Sum();
      MakeAlike(first, second);
    }
    Expect(L")");
    const QoxDimension dimension = ResultDimension(function, first.dimension);
    return {Finite(function.apply(first.value, second.value)), dimension};
  }

  QoxDimension ResultDimension(const Function& function, QoxDimension argument) {
    switch (function.signature) {
      case Signature::kAngleToNumber:
        if (argument != kAngle) Fail(std::wstring(function.name) + L" needs an angle, like 30 deg");
        return {};
      case Signature::kNumberToAngle:
      case Signature::kNumberToNumber:
        // Rounding depends on this: lengths are held in centimetres, so floor(25 mm) would round
        // 2.5 and not 25.
        if (!argument.IsPlainNumber()) Fail(std::wstring(function.name) + L" needs a plain number");
        return function.signature == Signature::kNumberToAngle ? kAngle : QoxDimension{};
      case Signature::kRoot:
        // Halves the powers: sqrt(9 mm^2) is the root of 0.09, a length of 0.3 cm, while the odd
        // power in sqrt(9 mm) fails in UnitPower.
        return Raise(argument, 0.5);
      case Signature::kSame:
      case Signature::kPair:
        break;
    }
    return argument;
  }

  QoxQuantity Multiply(const QoxQuantity& a, const QoxQuantity& b, int power) {
    const QoxDimension dimension{UnitPower(a.dimension.length + power * b.dimension.length),
                                 UnitPower(a.dimension.angle + power * b.dimension.angle)};
    // Division by zero gives infinity or NaN, which Finite reports.
    return {Finite(power > 0 ? a.value * b.value : a.value / b.value), dimension};
  }

  // As a user would say it, whatever the units.
  std::wstring KindOf(QoxDimension dimension) const {
    if (dimension.IsPlainNumber()) return L"a plain number";
    if (dimension == QoxDimension{1, 0}) return L"a length";
    if (dimension == QoxDimension{2, 0}) return L"an area";
    if (dimension == QoxDimension{3, 0}) return L"a volume";
    if (dimension == QoxDimension{0, 1}) return L"an angle";
    return L"a value in " + QoxUnitComplex(dimension, {}, {}).Name(system_);
  }

  QoxDimension Raise(QoxDimension dimension, double exponent) {
    return {UnitPower(dimension.length * exponent), UnitPower(dimension.angle * exponent)};
  }

  int32_t UnitPower(double power) {
    // Tested as a double before it becomes an integer, so a huge power cannot overflow the
    // conversion. A plain number has powers of 0, which stay 0, so 2^0.5 passes.
    if (std::abs(power) <= kMaxUnitPower && power == std::round(power)) return power;
    Fail(L"a unit cannot be raised to that power");
    return 0;
  }

  double As(QoxDimension wanted, const QoxQuantity& quantity) {
    if (quantity.dimension == wanted) return quantity.value;
    const QoxUnitComplex unit(wanted, {}, {});
    // A plain number alone may change its dimension. It counts the document's units, so 5 wanted
    // as an area under millimetres is 5 * 0.1^2 = 0.05.
    if (!quantity.dimension.IsPlainNumber())
      Fail(L"it is " + KindOf(quantity.dimension) + L", where " + KindOf(wanted) + L" is needed");
    return Finite(unit.ToInternal(quantity.value, system_));
  }

  void MakeAlike(QoxQuantity& a, QoxQuantity& b) {
    // The side with a dimension decides for a plain one: 1 in + 2 under millimetres is 2.54 + 0.2
    // = 2.74. Two different dimensions fail in As.
    const QoxDimension common = a.dimension.IsPlainNumber() ? b.dimension : a.dimension;
    a = {As(common, a), common};
    b = {As(common, b), common};
  }

  double Finite(double value) {
    if (std::isfinite(value)) return value;
    Fail(L"it has no finite value");
    return 0;
  }

  bool AtEnd() {
    // Moves past blanks as well as testing, so after a false answer text_[position_] is the next
    // character to read. AcceptOneOf and PeekName index on the strength of that.
    position_ = std::min(text_.find_first_not_of(L" \t", position_), text_.size());
    return position_ == text_.size();
  }

  wchar_t AcceptOneOf(std::wstring_view characters) {
    // Nothing is accepted after an error, which ends the loops in Sum and Product.
    if (!result_ || AtEnd() || characters.find(text_[position_]) == characters.npos) return 0;
    return text_[position_++];
  }

  void Expect(std::wstring_view characters) {
    if (!AcceptOneOf(characters)) FailHere();
  }

  std::wstring_view PeekName() {
    if (AtEnd() || !StartsName(text_[position_])) return {};
    const std::wstring_view rest = text_.substr(position_);
    return {rest.begin(), std::ranges::find_if_not(rest, ContinuesName)};
  }

  // A name that follows a value where no operator joins them can only be meant as its unit.
  void FailHere() {
    if (AtEnd()) return Fail(L"it ends too soon");
    if (const std::wstring_view name = PeekName(); !name.empty() && FollowsValue())
      return Fail(L"\"" + std::wstring(name) + L"\" is not a unit; the units are " +
                  QoxUnitComplex::KnownNames());
    Fail(L"\"" + std::wstring(text_.substr(position_)) + L"\" is not expected there");
  }

  bool FollowsValue() const {
    // In "5 mn" the last character before mn is the 5, so mn is reported as an unknown unit.
    const size_t last = text_.find_last_not_of(L" \t", position_ == 0 ? 0 : position_ - 1);
    if (position_ == 0 || last == text_.npos) return false;
    const wchar_t before = text_[last];
    return IsDigit(before) || before == L')' || before == L'.' || ContinuesName(before);
  }

  void Fail(const std::wstring& reason) {
    if (result_) result_.error = L"\"" + std::wstring(text_) + L"\" is not valid: " + reason + L".";
  }

  const std::wstring_view text_;
  const QoxUnitSystem system_;
  const QoxUnitParserUtil::VariableLookup& lookup_;
  size_t position_ = 0;
  int nesting_ = 0;
  int operands_ = 0;
  int numbers_ = 0;
  QoxEvaluation result_;
};

}  // namespace

namespace QoxUnitParserUtil {

QoxEvaluation Evaluate(std::wstring_view text, const QoxUnitComplex& unit,
                       const QoxUnitSystem& system, const VariableLookup& lookup) {
  // The units of `unit` go over those of the system, so 12 asked for in mm is 1.2 even in an inch
  // document.
  return Parser(text, unit.Overriding(system), lookup).Run(unit.Dimension());
}

bool IsValidConstantStr(std::wstring_view name) { return Find(kConstants, name) != nullptr; }

bool IsValidFunctionStr(std::wstring_view name) { return Find(kFunctions, name) != nullptr; }

bool IsValidUnitStr(std::wstring_view name) { return QoxUnitComplex::Named(name).has_value(); }

bool IsReservedName(std::wstring_view name) {
  return IsValidConstantStr(name) || IsValidFunctionStr(name) || IsValidUnitStr(name);
}

bool IsValidVariableStr(std::wstring_view name) {
  // The test for empty comes first because front() needs a character. Reserved names are refused
  // because Operand finds functions and constants before parameters, and a unit name after a
  // number is read as its unit.
  return !name.empty() && StartsName(name.front()) && std::ranges::all_of(name, ContinuesName) &&
         !IsReservedName(name);
}

}  // namespace QoxUnitParserUtil
