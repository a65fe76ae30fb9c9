// States that hold a flag, a whole number or a text. Lengths and angles are in parameters/real.h.
#pragma once

#include "platform/model/parameters/scalar.h"

// A flag held as a state. The constructor stores the value directly; later changes go through
// SetValue, which marks the state edited only when the flag flips.
class QoxBool : public QoxScalar {
  ZMO_CLASS(QoxBool, QoxScalar);

 public:
  QoxBool(const ZmoRef<QoxFragment>& fragment, bool value) : QoxScalar(fragment), value_(value) {}

  bool GetValue() const { return value_; }
  void SetValue(bool value);

 private:
  QoxBool() = default;
  void Fields(ZmoFields& f);

  bool value_ = false;
};

class QoxInt : public QoxScalar {
  ZMO_CLASS(QoxInt, QoxScalar);

 public:
  QoxInt(const ZmoRef<QoxFragment>& fragment, int32_t value) : QoxScalar(fragment), value_(value) {}

  int32_t GetValue() const { return value_; }
  // Setting 5 over 5 changes nothing; setting 6 over 5 stores it and marks the state edited.
  void SetValue(int32_t value);

 private:
  QoxInt() = default;
  void Fields(ZmoFields& f);

  int32_t value_ = 0;
};

class QoxString : public QoxScalar {
  ZMO_CLASS(QoxString, QoxScalar);

 public:
  QoxString(const ZmoRef<QoxFragment>& fragment, std::wstring value)
      : QoxScalar(fragment), value_(std::move(value)) {}

  // The reference is to the state's own text, so a later SetValue shows through it. Copy it to
  // keep the old text.
  const std::wstring& GetValue() const { return value_; }
  void SetValue(const std::wstring& value);

 private:
  QoxString() = default;
  void Fields(ZmoFields& f);

  std::wstring value_;
};
