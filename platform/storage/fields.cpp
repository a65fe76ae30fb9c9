/*
 * Streams the kinds of field that need no template, in whichever direction the stream runs: the
 * same call writes on saving and reads on loading, so the two cannot drift apart in byte order.
 * Containers and shared values put a head first, produced here, and the templates of the header
 * then stream the elements for as long as the head says. Errors stay in the stream, so callers
 * test Failed() instead of a result.
 */
#include "platform/storage/fields.h"

#include "platform/storage/internal/class_levels.h"

namespace {

constexpr int kDeepestNesting = 2000;

template <typename T>
void ReadOrWrite(ZmoStream& stream, T& value) {
  if (stream.IsReading()) {
    stream.Read(value);
  } else {
    stream.Write(value);
  }
}

void Tag(ZmoStream& stream, ZmoTypeCode code) {
  if (stream.IsReading()) {
    stream.Expect(code);
  } else {
    stream.Write(code);
  }
}

}  // namespace

ZmoFields::Nesting::Nesting(ZmoStream& stream) : stream_(stream) {
  // The depth rises even when this fails, because the destructor lowers it in either case. Level
  // 2000 still passes and level 2001 is refused.
  if (++stream_.depth_ > kDeepestNesting) stream_.Fail(L"Values are nested too deeply.");
}

ZmoFields::Nesting::~Nesting() { --stream_.depth_; }

uint32_t ZmoFields::Count(size_t size) {
  if (IsReading()) return stream_.ReadCount();
  stream_.WriteCount(size);
  return static_cast<uint32_t>(size);
}

void ZmoFields::Number(void* value, size_t size, bool is_bool) {
  if (IsWriting()) {
    stream_.WriteBytes(value, size);
  } else if (is_bool) {
    // A bool goes through the typed Read instead of raw bytes, since a bool object holding a byte
    // other than 0 or 1 is undefined behaviour.
    stream_.Read(*static_cast<bool*>(value));
  } else {
    stream_.ReadBytes(value, size);
  }
}

void ZmoFields::Reference(ZmoRefBase& ref, const ZmoMetaType* expected) {
  if (IsReading()) {
    stream_.ReadRef(ref, expected);
  } else {
    stream_.WriteRef(ref);
  }
}

void ZmoFields::Value(std::string& bytes) { ReadOrWrite(stream_, bytes); }
void ZmoFields::Value(std::wstring& text) { ReadOrWrite(stream_, text); }
void ZmoFields::Value(WyxGUID& guid) { ReadOrWrite(stream_, guid); }
void ZmoFields::Value(ZmoRefBase& ref) { Reference(ref, nullptr); }
void ZmoFields::Value(std::monostate&) {}

void ZmoFields::Value(std::vector<bool>& flags) {
  // The elements of a vector<bool> are packed bits that no reference can name, so they travel as
  // bytes. On reading, any byte but 0 becomes true.
  std::vector<uint8_t> bytes(flags.begin(), flags.end());
  Value(bytes);
  if (IsReading()) flags.assign(bytes.begin(), bytes.end());
}

uint16_t ZmoFields::EmbeddedRevision(uint16_t current) {
  uint16_t revision = current;
  (*this)(revision);
  // With a current revision of 2, a stored 1 is returned and selects the old layout, while a
  // stored 3 is refused. On writing the two are equal.
  if (revision > current) Fail(L"A value was stored by a newer release.");
  return revision;
}

void ZmoFields::EmbeddedObject(ZmoIDed& object) {
  for (const ZmoMetaType* level : object.GetMeta()->Levels()) {
    const uint16_t revision = EmbeddedRevision(level->GetRevID());
    if (Failed()) return;
    Zmo::StreamLevel(stream_, object, *level->MigrateInst(revision));
  }
}

uint32_t ZmoFields::ContainerHead(ZmoTypeCode code, size_t size) {
  Tag(stream_, code);
  const uint32_t count = Count(size);
  // An empty container ends after its tag and count, in both directions; its capacity and element
  // tags are left out.
  if (count == 0) return 0;
  if (code == ZmoTypeCode::kVector) {
    // The capacity is written as the count, so that equal vectors give equal bytes, and is never
    // allocated from.
    uint32_t capacity = count;
    (*this)(capacity);
    if (capacity < count) Fail(L"A stored vector is longer than its capacity.");
  }
  // A map has two element tags, one for the key and one for the value; a vector or a set has one.
  if (code == ZmoTypeCode::kMap) Tag(stream_, ZmoTypeCode::kPlainValue);
  Tag(stream_, ZmoTypeCode::kPlainValue);
  return Failed() ? 0 : count;
}

uint32_t ZmoFields::SharedHead(std::shared_ptr<const void>& value, const std::type_info& type) {
  auto& values = stream_.shared_values_;
  uint32_t number = 0;
  bool follows = false;
  if (IsWriting() && value) {
    uint32_t& known = stream_.shared_numbers_[value.get()];
    // A zero means that the address is new to the table. The type is compared too, because an
    // object and its first member can share an address.
    if (known == 0 || *values[known].type != type) {
      known = static_cast<uint32_t>(values.size() + 1);
      KeepShared(known, value, type);
      // A clone never streams the value itself: its reading pass finds the pointer in the table
      // and shares it.
      follows = !IsCloning();
    }
    number = known;
  }
  (*this)(number);
  if (number != 0) (*this)(follows);

  if (IsReading()) value = nullptr;
  if (Failed() || number == 0) return 0;
  if (follows) return number;
  const auto found = values.find(number);
  // The type must match before the value is handed out, because the caller casts the untyped
  // pointer to its own type unchecked.
  if (found == values.end() || *found->second.type != type) {
    Fail(L"A shared value is missing.");
  } else {
    value = found->second.value;
  }
  return 0;
}

void ZmoFields::KeepShared(uint32_t number, std::shared_ptr<const void> value,
                           const std::type_info& type) {
  // The table is an owner as well, so an address cannot be reused by another value while its
  // number stands.
  stream_.shared_values_[number] = {std::move(value), &type};
}
