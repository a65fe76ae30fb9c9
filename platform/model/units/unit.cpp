/*
 * Converts between numbers in chosen units and the centimetres and radians that values are kept
 * in, and turns units into names and back. Two constant tables give each unit its name and scale.
 * Conversions and names first lay the unit over the document's system, so a unit named outright
 * wins and the rest comes from the document.
 */
#include "platform/model/units/unit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/storage/fields.h"

namespace {

template <typename Unit>
struct UnitRow {
  Unit unit;
  std::wstring_view name;
  // Internal units in one of this unit: 2.54 for an inch.
  double scale;
};

// The first row of each table is the internal unit.
constexpr UnitRow<QoxLengthUnit> kLengthUnits[] = {
    {QoxLengthUnit::kCentimeter, L"cm", 1}, {QoxLengthUnit::kMillimeter, L"mm", 0.1},
    {QoxLengthUnit::kMeter, L"m", 100},     {QoxLengthUnit::kInch, L"in", 2.54},
    {QoxLengthUnit::kFoot, L"ft", 30.48},   {QoxLengthUnit::kMicron, L"micron", 1e-4},
};
constexpr UnitRow<QoxAngleUnit> kAngleUnits[] = {
    {QoxAngleUnit::kRadian, L"rad", 1},
    {QoxAngleUnit::kDegree, L"deg", std::numbers::pi / 180},
};
constexpr std::wstring_view kUnitlessName = L"ul";

// A unit of a later release reads as the internal one, which leaves the value right.
template <typename Unit, size_t N>
const UnitRow<Unit>& RowOf(const UnitRow<Unit> (&table)[N], Unit unit) {
  // kDocumentDefault has no row either, so a system that still holds it counts in centimetres or
  // radians.
  const auto row = std::ranges::find(table, unit, &UnitRow<Unit>::unit);
  return row != std::end(table) ? *row : table[0];
}

void AppendPower(std::wstring& text, std::wstring_view unit, int32_t power) {
  if (power == 0) return;
  if (!text.empty()) text += L' ';
  text += unit;
  // Length 1 and angle -1 in millimetres and degrees give "mm deg^-1".
  if (power != 1) text += L'^' + std::to_wstring(power);
}

}  // namespace

void QoxUnitSystem::Fields(ZmoFields& f) {
  f(length);
  f(angle);
  f(length_precision);
  f(angle_precision);
}

std::optional<QoxUnitComplex> QoxUnitComplex::Named(std::wstring_view name) {
  // Names match exactly, capitals included. An empty name matches no row, which is what ends the
  // parser's loop over units.
  for (const auto& row : kLengthUnits)
    if (row.name == name) return Length(row.unit);
  for (const auto& row : kAngleUnits)
    if (row.name == name) return Angle(row.unit);
  if (name == kUnitlessName) return kQoxUnitless;
  return std::nullopt;
}

std::wstring QoxUnitComplex::KnownNames() {
  std::vector<std::wstring_view> names;
  for (const auto& row : kLengthUnits) names.push_back(row.name);
  for (const auto& row : kAngleUnits) names.push_back(row.name);
  std::wstring listed;
  for (size_t i = 0; i < names.size(); ++i)
    listed += (i == 0 ? L"" : i + 1 == names.size() ? L" and " : L", ") + std::wstring(names[i]);
  return listed;
}

QoxUnitComplex QoxUnitComplex::InstanceAllDefaults(const QoxUnitSystem& system) const {
  const QoxUnitSystem units = Overriding(system);
  // The constructor drops a unit whose power is 0, so a distance in an inch document becomes
  // inches with the angle still left to the document.
  return {dimension_, units.length, units.angle};
}

QoxUnitSystem QoxUnitComplex::Overriding(QoxUnitSystem system) const {
  if (length_ != QoxLengthUnit::kDocumentDefault) system.length = length_;
  if (angle_ != QoxAngleUnit::kDocumentDefault) system.angle = angle_;
  return system;
}

double QoxUnitComplex::Scale(const QoxUnitSystem& system) const {
  const QoxUnitSystem units = Overriding(system);
  // A power of 0 gives a factor of 1, so a unit that the dimension lacks does not count. Square
  // inches give 2.54^2 * 1 = 6.4516.
  return std::pow(RowOf(kLengthUnits, units.length).scale, dimension_.length) *
         std::pow(RowOf(kAngleUnits, units.angle).scale, dimension_.angle);
}

double QoxUnitComplex::ToInternal(double number, const QoxUnitSystem& system) const {
  return number * Scale(system);
}

double QoxUnitComplex::FromInternal(double value, const QoxUnitSystem& system) const {
  return value / Scale(system);
}

std::wstring QoxUnitComplex::Name(const QoxUnitSystem& system) const {
  if (dimension_.IsPlainNumber()) return std::wstring(kUnitlessName);
  const QoxUnitSystem units = Overriding(system);
  std::wstring name;
  AppendPower(name, RowOf(kLengthUnits, units.length).name, dimension_.length);
  AppendPower(name, RowOf(kAngleUnits, units.angle).name, dimension_.angle);
  return name;
}

void QoxUnitComplex::Fields(ZmoFields& f) {
  f(dimension_.length);
  f(dimension_.angle);
  f(length_);
  f(angle_);
}
