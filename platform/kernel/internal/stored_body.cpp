#include "platform/kernel/internal/stored_body.h"

#include <BinTools.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_set>

#include "platform/kernel/bytes.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_counts.h"
#include "platform/storage/fields.h"

namespace obx::internal {
namespace {

void Require(bool condition) {
  if (!condition) throw Refusal{WyxResult(kDamagedBody, kKernelSource)};
}

// Of a class that is not registered, as when its module is not loaded.
class UnknownAttribute final : public ObxAttribute {
 public:
  UnknownAttribute(std::string_view class_name, std::string_view key, std::string_view data)
      : class_name_(class_name), key_(key), data_(data) {}

  std::string_view ClassName() const override { return class_name_; }
  std::string_view Key() const override { return key_; }
  void Save(ObxWriter& writer) const override { writer.Raw(data_); }

 private:
  std::string class_name_, key_, data_;
};

std::string EncodeTable(const ShapeTable& table) {
  constexpr bool kWithMeshes = false, kWithNormals = false;
  std::ostringstream shape;
  BinTools::Write(table.Shape(), shape, kWithMeshes, kWithNormals,
                  BinTools_FormatVersion_VERSION_3);
  ObxWriter writer;
  writer.Bytes(shape.view());
  writer.Number(table.NextId());
  for (const TopTools_IndexedMapOfShape& entities : VisibleEntities(table.Shape()))
    for (int i = 1; i <= entities.Extent(); ++i) writer.Number(table.IdOf(entities(i)));
  return writer.Written();
}

TopoDS_Shape DecodeShape(std::string_view bytes) {
  Require(ShapeCountsFit(bytes));
  std::istringstream stream{std::string(bytes)};
  TopoDS_Shape shape;
  BinTools::Read(shape, stream);
  Require(!stream.fail() && !shape.IsNull() && shape.ShapeType() == TopAbs_COMPOUND);
  for (TopoDS_Iterator lump(shape); lump.More(); lump.Next())
    Require(LevelOf(lump.Value()) == kLumps);
  return shape;
}

std::shared_ptr<const ShapeTable> DecodeTable(std::string_view bytes) {
  ObxReader reader(bytes);
  const TopoDS_Shape shape = DecodeShape(reader.Bytes());
  const uint32_t next_id = reader.Number32();
  const PerLevel<TopTools_IndexedMapOfShape> entities = VisibleEntities(shape);
  PerLevel<std::vector<ShapeTable::Entry>> entries;
  std::vector<uint32_t> ids;
  for (const Level level : kLevels) {
    for (int i = 1; i <= entities[level].Extent(); ++i) {
      ids.push_back(reader.Number32());
      Require(ids.back() > 0 && ids.back() < next_id);
      entries[level].push_back({ids.back(), entities[level](i)});
    }
  }
  std::ranges::sort(ids);
  Require(next_id > 0 && next_id <= INT32_MAX);
  Require(reader.AtEnd() && std::ranges::adjacent_find(ids) == ids.end());
  return std::make_shared<ShapeTable>(shape, std::move(entries), next_id);
}

// Equal attributes are written once, and referred to by number after that.
class AttributeWriter {
 public:
  explicit AttributeWriter(ObxWriter& writer) : writer_(writer) {}

  void Write(const ObxAttributes& attributes) {
    writer_.Number(attributes.size());
    for (const ObxAttributePtr& attribute : attributes) {
      ObxWriter record;
      record.Bytes(attribute->ClassName());
      record.Bytes(attribute->Key() == attribute->ClassName() ? "" : attribute->Key());
      attribute->Save(record);
      const auto [known, is_new] = numbers_.try_emplace(record.Written(), numbers_.size());
      writer_.Number(known->second);
      if (is_new) writer_.Bytes(record.Written());
    }
  }

 private:
  ObxWriter& writer_;
  std::unordered_map<std::string, size_t> numbers_;
};

class AttributeReader {
 public:
  explicit AttributeReader(ObxReader& reader) : reader_(reader) {}

  ObxAttributes Read() {
    ObxAttributes attributes;
    for (size_t count = reader_.Count(); count > 0; --count) {
      const uint64_t number = reader_.Number();
      if (number == known_.size()) known_.push_back(Load(reader_.Bytes()));
      Require(number < known_.size());
      attributes.Set(known_[number]);
    }
    return attributes;
  }

 private:
  static ObxAttributePtr Load(std::string_view bytes) {
    ObxReader record(bytes);
    const std::string_view class_name = record.Bytes();
    const std::string_view key = record.Bytes();
    const ObxAttributeClass::Loader load = ObxAttributeClass::Find(class_name);
    const ObxAttributePtr attribute =
        load ? load(record)
             : std::make_shared<UnknownAttribute>(class_name, key.empty() ? class_name : key,
                                                  record.Rest());
    Require(attribute && !record.Failed());
    return attribute;
  }

  ObxReader& reader_;
  std::vector<ObxAttributePtr> known_;
};

Placement ReadPlacement(ObxReader& reader) {
  constexpr double kFarFromRigid = 1e-2;
  ZuGeMatrix3d matrix;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column)
      Require(std::isfinite(matrix(row, column) = reader.Real()));
  Require(std::abs(matrix.det() - 1) < kFarFromRigid);
  return Placement(matrix);
}

bool HasEntity(const ShapeTable& table, uint32_t id) {
  return std::ranges::any_of(kLevels, [&](Level level) { return table.Find(level, id); });
}

}  // namespace

void StoredShape::Fields(ZmoFields& f) { f(bytes); }

StoredBody Encode(const BodyValue& value) {
  if (!value.table->stored)
    value.table->stored =
        std::make_shared<StoredShape>(StoredShape{EncodeTable(*value.table), value.table});

  ObxWriter writer;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) writer.Real(value.placement.Matrix()(row, column));
  writer.Number(value.two_sided);
  AttributeWriter attribute_writer(writer);
  attribute_writer.Write(value.body_attributes);
  writer.Number(value.part_attributes->size());
  for (const auto& [id, attributes] : *value.part_attributes) {
    writer.Number(id);
    attribute_writer.Write(attributes);
  }
  return {value.table->stored, writer.Written()};
}

ValuePtr Decode(const StoredBody& stored) {
  const auto value = std::make_shared<BodyValue>();
  value->table = stored.shape->table.lock();
  if (!value->table) {
    stored.shape->table = value->table = DecodeTable(stored.shape->bytes);
    value->table->stored = stored.shape;
  }

  ObxReader reader(stored.rest);
  value->placement = ReadPlacement(reader);
  value->two_sided = reader.Number() != 0;
  AttributeReader attribute_reader(reader);
  value->body_attributes = attribute_reader.Read();
  for (size_t count = reader.Count(); count > 0; --count) {
    const uint32_t id = reader.Number32();
    Require(HasEntity(*value->table, id));
    value->part_attributes->emplace_hint(value->part_attributes->end(), id,
                                         attribute_reader.Read());
  }
  Require(!reader.Failed() && reader.AtEnd());
  return value;
}

}  // namespace obx::internal
