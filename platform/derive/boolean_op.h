// How the bodies of a derive combine, as earlier releases stored it: a boolean type, a scope and a
// style in one word.
#pragma once

#include <cstdint>

// Packs the boolean type, scope, style and shrinkwrap exclusion into 16 bits under masks that do
// not overlap. The getters mask without shifting, so their results compare directly with the
// constants above them.
class QoxDerivedBooleanOp {
 public:
  static constexpr uint16_t kJoin = 0x1;
  static constexpr uint16_t kDefaultScope = 0x100;
  static constexpr uint16_t kSingleBodyStyle = 0x1000;
  static constexpr uint16_t kMultipleBodiesStyle = 0x2000;

  QoxDerivedBooleanOp() = default;
  QoxDerivedBooleanOp(uint16_t bool_type, uint16_t scope, uint16_t style) {
    SetValue(bool_type, scope, style);
  }

  uint16_t GetValue() const { return value_; }
  // Bits outside an argument's mask are dropped. The exclusion bit lies in none of the three
  // masks, so this clears it: call SetExcludeByShrinkwrap afterwards.
  void SetValue(uint16_t bool_type, uint16_t scope, uint16_t style) {
    value_ = (bool_type & kBoolTypeBits) | (scope & kScopeBits) | (style & kStyleBits);
  }
  uint16_t GetBoolType() const { return value_ & kBoolTypeBits; }
  uint16_t GetScope() const { return value_ & kScopeBits; }
  uint16_t GetStyleType() const { return value_ & kStyleBits; }

  bool IsExcludeByShrinkwrap() const { return value_ & kExcludedByShrinkwrapBit; }
  void SetExcludeByShrinkwrap(bool excluded) {
    value_ = excluded ? value_ | kExcludedByShrinkwrapBit : value_ & ~kExcludedByShrinkwrapBit;
  }

  bool operator==(const QoxDerivedBooleanOp&) const = default;

  template <class FieldList>
  void Fields(FieldList& f) {
    f(value_);
  }

 private:
  static constexpr uint16_t kBoolTypeBits = 0x7F;
  static constexpr uint16_t kExcludedByShrinkwrapBit = 0x80;
  static constexpr uint16_t kScopeBits = 0xF00;
  static constexpr uint16_t kStyleBits = 0xF000;

  // 0x1 | 0x100 | 0x1000 gives 0x1101, with the exclusion bit clear.
  uint16_t value_ = kJoin | kDefaultScope | kSingleBodyStyle;
};
