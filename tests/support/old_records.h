// Lays down the record of one class level value by value, as a release wrote it, for tests of
// reading older files (ZmoSaveOptions::LayRecord). Each value is written in its stored width, so a
// test spells out the layout that it claims, and never asks the class's own field list.
//
//   options.LayRecord<QoxBodyOccKeyBuilder>(0, [](QoxBodyOccKeyBuilder&, ZmoStream& out) {
//     OldRecord(out).Bool(true).Ref(collector);
//   });
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry/matrix3d.h"
#include "platform/storage/stream.h"

class OldRecord {
 public:
  explicit OldRecord(ZmoStream& out) : out_(out) {}

  OldRecord& Bool(bool value) { return Number(static_cast<uint8_t>(value)); }
  OldRecord& U16(uint16_t value) { return Number(value); }
  OldRecord& I16(int16_t value) { return Number(value); }
  OldRecord& U32(uint32_t value) { return Number(value); }
  OldRecord& I32(int32_t value) { return Number(value); }
  OldRecord& Double(double value) { return Number(value); }
  OldRecord& Guid(const WyxGUID& guid) {
    out_.Write(guid);
    return *this;
  }
  OldRecord& Text(const std::wstring& text) {
    out_.Write(text);
    return *this;
  }
  OldRecord& Bytes(const std::string& bytes) {
    out_.Write(bytes);
    return *this;
  }
  OldRecord& Ref(const ZmoRefBase& ref) {
    out_.WriteRef(ref);
    return *this;
  }
  // Sixteen doubles, row by row.
  OldRecord& Matrix(const ZuGeMatrix3d& matrix) {
    for (const auto& row : matrix.entry)
      for (const double entry : row) Double(entry);
    return *this;
  }
  // A matrix that may be absent: a flag, then the matrix when it is present.
  OldRecord& OptionalMatrix(const ZuGeMatrix3d* matrix) {
    Bool(matrix != nullptr);
    return matrix ? Matrix(*matrix) : *this;
  }
  // The head of a vector: its tag, its count and, when it has elements, its capacity and the
  // element-type record. The elements follow.
  OldRecord& VectorHead(uint32_t count) {
    U32(kVectorTag).U32(count);
    return count == 0 ? *this : U32(count).U32(kPlainValue);
  }
  OldRecord& Refs(const std::vector<ZmoRefBase>& refs) {
    VectorHead(static_cast<uint32_t>(refs.size()));
    for (const ZmoRefBase& ref : refs) Ref(ref);
    return *this;
  }
  // The head of a map: its tag, its count and, when it has entries, the records of the key type
  // and the value type. The pairs follow, key first.
  OldRecord& MapHead(uint32_t count) {
    U32(kMapTag).U32(count);
    return count == 0 ? *this : U32(kPlainValue).U32(kPlainValue);
  }

 private:
  static constexpr uint32_t kPlainValue = 0x30000001;
  static constexpr uint32_t kVectorTag = 0x30000002;
  static constexpr uint32_t kMapTag = 0x30000006;

  template <typename T>
  OldRecord& Number(T value) {
    out_.WriteBytes(&value, sizeof value);
    return *this;
  }

  ZmoStream& out_;
};
