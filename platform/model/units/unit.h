// Units of measure. Values are kept in centimetres and radians; a unit says how one is typed in
// and shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ZmoFields;

// What a value measures, as powers of length and of angle.
struct QoxDimension {
  int32_t length = 0;
  int32_t angle = 0;

  constexpr bool IsPlainNumber() const { return length == 0 && angle == 0; }
  constexpr bool operator==(const QoxDimension&) const = default;
};

// The numbers are stored.
enum class QoxLengthUnit : uint16_t {
  kDocumentDefault = 0,
  kCentimeter = 3001,
  kMillimeter = 3002,
  kMeter = 3003,
  kInch = 3004,
  kFoot = 3005,
  kMicron = 3006,
};
enum class QoxAngleUnit : uint16_t { kDocumentDefault = 0, kRadian = 3101, kDegree = 3102 };

// The units and the numbers of decimals that a document uses where nothing else is said.
struct QoxUnitSystem {
  QoxLengthUnit length = QoxLengthUnit::kCentimeter;
  QoxAngleUnit angle = QoxAngleUnit::kDegree;
  uint8_t length_precision = 3;
  uint8_t angle_precision = 2;

  void Fields(ZmoFields& f);
};

// A length unit to some power times an angle unit to some power. Either may be left to the
// document. The default is the unit of plain numbers, "ul".
class QoxUnitComplex {
 public:
  constexpr QoxUnitComplex() = default;
  constexpr QoxUnitComplex(QoxDimension dimension, QoxLengthUnit length, QoxAngleUnit angle)
      : dimension_(dimension),
        length_(dimension.length != 0 ? length : QoxLengthUnit::kDocumentDefault),
        angle_(dimension.angle != 0 ? angle : QoxAngleUnit::kDocumentDefault) {}

  static constexpr QoxUnitComplex Length(QoxLengthUnit unit = {}, int32_t power = 1) {
    return {{.length = power}, unit, {}};
  }
  static constexpr QoxUnitComplex Angle(QoxAngleUnit unit = {}) { return {{.angle = 1}, {}, unit}; }
  // The unit called `name`, such as "mm", "deg" or "ul".
  static std::optional<QoxUnitComplex> Named(std::wstring_view name);
  // The names of the length and angle units, as a user writes them: "cm, mm, ... and deg".
  static std::wstring KnownNames();

  constexpr QoxDimension Dimension() const { return dimension_; }
  // This unit, with what it leaves to the document taken from `system`.
  QoxUnitComplex InstanceAllDefaults(const QoxUnitSystem& system) const;
  // `system`, with the units that this one names in place of its own.
  QoxUnitSystem Overriding(QoxUnitSystem system) const;

  // Between a number of these units and centimetres and radians.
  double ToInternal(double number, const QoxUnitSystem& system = {}) const;
  double FromInternal(double value, const QoxUnitSystem& system = {}) const;
  // "mm", "in^2", "ul": a text that expressions accept after a number.
  std::wstring Name(const QoxUnitSystem& system = {}) const;

  constexpr bool operator==(const QoxUnitComplex&) const = default;
  void Fields(ZmoFields& f);

 private:
  double Scale(const QoxUnitSystem& system) const;

  QoxDimension dimension_;
  QoxLengthUnit length_ = QoxLengthUnit::kDocumentDefault;
  QoxAngleUnit angle_ = QoxAngleUnit::kDocumentDefault;
};

inline constexpr QoxUnitComplex kQoxUnitless;
inline constexpr QoxUnitComplex kQoxCentimeter = QoxUnitComplex::Length(QoxLengthUnit::kCentimeter);
inline constexpr QoxUnitComplex kQoxRadian = QoxUnitComplex::Angle(QoxAngleUnit::kRadian);
// In whatever unit the document uses.
inline constexpr QoxUnitComplex kQoxDistance = QoxUnitComplex::Length();
inline constexpr QoxUnitComplex kQoxAngle = QoxUnitComplex::Angle();
