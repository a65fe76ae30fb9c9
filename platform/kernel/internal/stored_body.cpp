/*
 * Turns a body into its stored form and back. The stored form has two parts: a StoredShape with
 * the geometry and the ids of its entities, which bodies with the same table share, and a short
 * rest with the placement and attributes of the one body. Encode writes the shape once per table;
 * Decode reuses a table that is still alive and otherwise reads it, on a thread of its own if it
 * is large. Since that thread may still be running when Decode returns, the checks that need the
 * table come back as a function to be called later.
 */
#include "platform/kernel/internal/stored_body.h"

#include <BinTools.hxx>
#include <TopoDS_Iterator.hxx>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <sstream>
#include <thread>
#include <unordered_set>

#include "platform/base/check_sum.h"
#include "platform/kernel/bytes.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/shape_counts.h"
#include "platform/storage/fields.h"

namespace obx::internal {
namespace {

// For the rest of a body, which is read on the calling thread; code that reads a table uses Check
// instead.
void Require(bool condition) {
  if (!condition) throw Refusal{WyxResult(kDamagedBody, kKernelSource)};
}

// Of a class that is not registered, as when its module is not loaded.
class UnknownAttribute final : public ObxAttribute {
 public:
  // The views point into the bytes being read, so they are copied; the attribute can outlive those
  // bytes.
  UnknownAttribute(std::string_view class_name, std::string_view key, std::string_view data)
      : class_name_(class_name), key_(key), data_(data) {}

  std::string_view ClassName() const override { return class_name_; }
  std::string_view Key() const override { return key_; }
  // Raw adds no length, so the record comes out as it was read and the attribute survives saving
  // even though its class is unknown.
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
  // The ids stand alone, without a mark of the entity that each belongs to. ContentsOf pairs them
  // by walking VisibleEntities again, so a change to the order of that walk would give entities of
  // bodies already stored the wrong ids.
  for (const TopTools_IndexedMapOfShape& entities : VisibleEntities(table.Shape()))
    for (int i = 1; i <= entities.Extent(); ++i) writer.Number(table.IdOf(entities(i)));
  return writer.Written();
}

// Where the bytes of a table do not hold together. Unlike a Refusal it posts no message, so a
// table can be read on any thread.
struct Damaged {};

void Check(bool condition) {
  if (!condition) throw Damaged{};
}

// Reads bytes in place, where a string stream would copy them.
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(std::string_view bytes) {
    // The get area is only read from.
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

TopoDS_Shape DecodeShape(std::string_view bytes) {
  Check(ShapeCountsFit(bytes));
  ViewBuffer buffer(bytes);
  std::istream stream(&buffer);
  TopoDS_Shape shape;
  BinTools::Read(shape, stream);
  // A body's shape is a compound whose direct members are lumps. Other shapes can be well formed
  // for BinTools and are still refused.
  Check(!stream.fail() && !shape.IsNull() && shape.ShapeType() == TopAbs_COMPOUND);
  for (TopoDS_Iterator lump(shape); lump.More(); lump.Next())
    Check(LevelOf(lump.Value()) == kLumps);
  return shape;
}

// Steps over the shape without decoding it. This is quick enough for the calling thread, and the
// table can have its next id before its contents are there.
uint32_t NextIdOf(std::string_view bytes) {
  ObxReader reader(bytes);
  reader.Bytes();
  const uint32_t next_id = reader.Number32();
  Check(!reader.Failed() && next_id > 0 && next_id <= INT32_MAX);
  return next_id;
}

ShapeTable::Contents ContentsOf(std::string_view bytes) {
  ObxReader reader(bytes);
  ShapeTable::Contents contents{.compound = DecodeShape(reader.Bytes())};
  const uint32_t next_id = reader.Number32();
  // What follows is an id for each entity; each ends in a byte below 0x80.
  ObxReader ahead = reader;
  const auto ends_a_number = [](char byte) { return static_cast<unsigned char>(byte) < 0x80; };
  const auto expected = static_cast<size_t>(std::ranges::count_if(ahead.Rest(), ends_a_number));
  const PerLevel<TopTools_IndexedMapOfShape> entities =
      VisibleEntities(contents.compound, expected);
  std::vector<uint32_t> ids;
  for (const Level level : kLevels) {
    for (int i = 1; i <= entities[level].Extent(); ++i) {
      ids.push_back(reader.Number32());
      // The next id is greater than those in use, so that an entity made later cannot get the id
      // of an existing one.
      Check(ids.back() > 0 && ids.back() < next_id);
      contents.entries[level].push_back({ids.back(), entities[level](i)});
    }
  }
  std::ranges::sort(ids);
  // Bytes left over mean more ids than entities. Sorting brings equal ids together: 4, 7, 4
  // becomes 4, 4, 7, and the repeated 4 is refused.
  Check(reader.AtEnd() && std::ranges::adjacent_find(ids) == ids.end());
  // Here rather than in the table, so that a thread of its own does this too.
  for (auto& entries : contents.entries) std::ranges::sort(entries, {}, &ShapeTable::Entry::id);
  return contents;
}

// Reading a large shape takes long enough to be worth a thread, on which it goes on while the rest
// of the document is read. A document of many such shapes gets no more threads than cores.
constexpr size_t kBytesWorthAThread = 64 * 1024;
// Counts the threads now reading. A place taken by TakeReadingThread is given back by the thread
// when it is done, or by ReadOnAThread if the thread could not start.
std::atomic<unsigned> reading_threads = 0;

bool TakeReadingThread(size_t bytes) {
  if (bytes < kBytesWorthAThread) return false;
  // hardware_concurrency may answer 0 when it does not know.
  const unsigned most = std::max(1u, std::thread::hardware_concurrency());
  // Adding first and looking after keeps two callers from both taking the last place. With four
  // cores and four threads running, the count goes to 5, and the line below takes it back to 4.
  if (++reading_threads <= most) return true;
  --reading_threads;
  return false;
}

// Null when no thread is to be had.
std::shared_ptr<const ShapeTable> ReadOnAThread(const std::shared_ptr<const StoredShape>& stored,
                                                uint32_t next_id) {
  try {
    // The thread holds its own reference to the stored shape, so the bytes stay alive even if the
    // document lets go of them.
    auto contents = std::async(std::launch::async, [stored] {
      ShapeTable::Contents contents;
      // A failure cannot be thrown to Decode, which may have returned long before. It becomes an
      // empty compound marked as not readable, which the check that Decode returns will find.
      if (!SurvivesOffThread([&] { contents = ContentsOf(stored->bytes); }))
        contents = {.compound = CompoundOf({}), .readable = false};
      --reading_threads;
      return contents;
    });
    return std::make_shared<ShapeTable>(std::move(contents), next_id);
  } catch (const std::system_error&) {
    --reading_threads;
    return nullptr;
  }
}

std::shared_ptr<const ShapeTable> DecodeTable(const std::shared_ptr<const StoredShape>& stored) {
  try {
    const uint32_t next_id = NextIdOf(stored->bytes);
    // Without a thread, be it that the shape is small, the places are taken or the system refuses
    // one, the table is read right here.
    if (TakeReadingThread(stored->bytes.size()))
      if (auto table = ReadOnAThread(stored, next_id)) return table;
    // Whatever the reader trips over in forged bytes, the body is damaged, as on a thread.
    ShapeTable::Contents contents;
    if (!Survives([&] { contents = ContentsOf(stored->bytes); })) throw Damaged{};
    return std::make_shared<ShapeTable>(std::move(contents), next_id);
  } catch (const Damaged&) {
    throw Refusal{WyxResult(kDamagedBody, kKernelSource)};
  }
}

// Equal attributes are written once, and referred to by number after that.
class AttributeWriter {
 public:
  // One writer must serve the whole body, as the numbers run on from the body's attributes to
  // those of its parts.
  explicit AttributeWriter(ObxWriter& writer) : writer_(writer) {}

  void Write(const ObxAttributes& attributes) {
    writer_.Number(attributes.size());
    for (const ObxAttributePtr& attribute : attributes) {
      ObxWriter record;
      record.Bytes(attribute->ClassName());
      // A key equal to the class name is stored as empty, and Load puts the name back for a class
      // it does not know.
      record.Bytes(attribute->Key() == attribute->ClassName() ? "" : attribute->Key());
      attribute->Save(record);
      // A new record gets the next number and is followed by its bytes. Attributes A, B, A are
      // written as 0 with bytes, 1 with bytes, then 0 alone.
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
      // A number one past those known announces a new record, mirroring the writer; a greater one
      // refers to nothing and is refused. Lists that repeat a number share one attribute object.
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
  // A rigid motion has a determinant of 1. A mirror, with -1, is refused, and so is a scaling by
  // 1.1, with 1.331; the margin leaves room for rounding.
  Require(std::abs(matrix.det() - 1) < kFarFromRigid);
  return Placement(matrix);
}

// Whether the table has an entity of each of `ids`, which ascend, in one pass over its levels.
bool HasEntities(const ShapeTable& table, const std::vector<uint32_t>& ids) {
  // One position per level, which only moves forward. With faces 2 and 5, edges 3 and 9, and ids 3
  // and 5: for 3 the faces move on to 5 and the edges stop at 3, a match; for 5 the faces already
  // match.
  PerLevel<size_t> next{};
  return std::ranges::all_of(ids, [&](uint32_t id) {
    bool found = false;
    for (const Level level : kLevels) {
      const std::vector<ShapeTable::Entry>& entries = table.Entries(level);
      while (next[level] < entries.size() && entries[next[level]].id < id) ++next[level];
      found |= next[level] < entries.size() && entries[next[level]].id == id;
    }
    return found;
  });
}

}  // namespace

void StoredShape::Fields(ZmoFields& f) {
  f(bytes);
  f(volume, Since{kRevisionWithFigures});
  f(area, Since{kRevisionWithFigures});
  f(valid, Since{kRevisionWithValidity});
  f(digest, Since{kRevisionWithValidity});
  for (const std::optional<double>& figure : {volume, area})
    if (f.IsReading() && figure && !std::isfinite(*figure))
      f.Fail(L"A stored body has a volume or area that is no number.");
}

std::optional<bool> StoredShape::VouchedValidity() const {
  // `!valid` asks whether an answer is stored, not what it is: a stored false is returned as
  // false. Where the digest does not match the bytes, the answer is withheld.
  if (!valid || digest != DigestOf(bytes, valid)) return std::nullopt;
  return valid;
}

uint32_t StoredShape::DigestOf(std::string_view bytes, std::optional<bool> valid) {
  CheckSum_CRC32 sum;
  sum.Add(bytes);
  // False, true and unknown add 0, 1 and 2, so the digest covers the flag as well as the bytes.
  sum.Add(uint32_t{valid ? *valid ? 1u : 0u : 2u});
  return sum.GetValue();
}

StoredBody Encode(const BodyValue& value) {
  // Later calls for bodies with this table find the stored shape and write only their own rest.
  if (!value.table->stored) {
    const ShapeTable::Figures known = value.table->KnownFigures();
    const std::optional<double>& valid = known[ShapeTable::kValid];
    auto stored = std::make_shared<StoredShape>(
        StoredShape{.bytes = EncodeTable(*value.table),
                    .table = value.table,
                    .volume = known[ShapeTable::kVolume],
                    .area = known[ShapeTable::kArea],
                    .valid = valid ? std::optional(*valid == 1) : std::nullopt});
    stored->digest = StoredShape::DigestOf(stored->bytes, stored->valid);
    value.table->stored = std::move(stored);
  }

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

Decoded Decode(const StoredBody& stored) {
  const auto value = std::make_shared<BodyValue>();
  // StoredShape refers to its table weakly, while the table owns its StoredShape; two owning
  // references would keep both alive for good.
  value->table = stored.shape->table.lock();
  if (!value->table) {
    stored.shape->table = value->table = DecodeTable(stored.shape);
    value->table->stored = stored.shape;
    // Validity is left blank, since it counts only as far as VouchedValidity bears it out.
    value->table->Know({stored.shape->volume, stored.shape->area, {}});
  }

  ObxReader reader(stored.rest);
  value->placement = ReadPlacement(reader);
  value->two_sided = reader.Number() != 0;
  AttributeReader attribute_reader(reader);
  value->body_attributes = attribute_reader.Read();
  std::vector<uint32_t> attributed;
  for (size_t count = reader.Count(); count > 0; --count) {
    attributed.push_back(reader.Number32());
    // The hint at the end spares a search as long as the ids come in ascending order, as a walk
    // over a sorted map writes them.
    value->part_attributes->emplace_hint(value->part_attributes->end(), attributed.back(),
                                         attribute_reader.Read());
  }
  Require(!reader.Failed() && reader.AtEnd());
  // The table may still be being read.
  std::ranges::sort(attributed);
  // Until this function has been called, the value may rest on a table that turns out unreadable,
  // or hold attributes for ids that the table lacks. It holds the table itself, so it can be
  // called after the value is gone.
  return {value, [table = value->table, attributed = std::move(attributed)] {
            return table->IsReadable() && HasEntities(*table, attributed)
                       ? WyxResult()
                       : WyxResult(kDamagedBody, kKernelSource);
          }};
}

}  // namespace obx::internal
