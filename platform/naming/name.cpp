/*
 * Builds, compares, stores and prints names, which form trees through their sources and bounds.
 * Save and LoadName walk the tree in the same order, and Hash and Fields rest on the bytes that
 * Save writes. A shared record is not changed: Prefixed copies it, edits the copy and wraps that
 * as a new name. Damage found while loading is noted in the reader, and the result is then a null
 * name.
 */
#include "platform/naming/name.h"

#include "platform/kernel/bytes.h"
#include "platform/storage/fields.h"

namespace {

// Far beyond any real name; a damaged file must not exhaust the stack.
constexpr int kDeepestName = 500;

bool IsProto(FqxNameKind kind) { return kind <= FqxNameKind::kProtoFeatureVertex; }

// The plain numbers of a name, in their stored order.
template <typename Name>
auto NumbersOf(Name& name) {
  // Save, LoadName and ToString share this list, so a change to its order or length changes the
  // stored form.
  auto& tag = name.gen_tag;
  return std::array{&tag.profile_number, &tag.path_number, &tag.flags,  &tag.primitive_face_tag,
                    &tag.extent_edge,    &name.index,      &name.rivals};
}

FqxName LoadName(ObxReader& reader, int depth) {
  const uint64_t kind = reader.Number();
  if (kind == 0) return {};
  const uint64_t role = reader.Number();
  // Kinds are stored one higher, with 0 for a null name, so 1 to 6 are valid here. Reading goes on
  // after a failure, but the loops below stop and the last line drops the result.
  if (kind - 1 > static_cast<uint64_t>(FqxNameKind::kIntVertex) || role > UINT8_MAX ||
      depth > kDeepestName)
    reader.Fail();
  FqxBrepName name{.kind = static_cast<FqxNameKind>(kind - 1),
                   .identifier = FqxFeatureIdentifier::Load(reader),
                   .role = static_cast<ObxRole>(role)};
  for (uint32_t* number : NumbersOf(name)) *number = reader.Number32();
  for (std::vector<FqxName>* names : {&name.sources, &name.bounds})
    for (size_t count = reader.Count(); count > 0 && !reader.Failed(); --count)
      if (!names->emplace_back(LoadName(reader, depth + 1))) reader.Fail();
  // Base() takes the first source of a bounded face without a test, so a name without sources must
  // not get through.
  if (!IsProto(name.kind) && name.sources.empty()) reader.Fail();
  return reader.Failed() ? FqxName() : FqxName(std::move(name));
}

}  // namespace

FqxName::FqxName(FqxBrepName name) : name_(std::make_shared<FqxBrepName>(std::move(name))) {}

ObxKind FqxName::EntityKind() const {
  if (!name_) return ObxKind::kNone;
  switch (name_->kind) {
    case FqxNameKind::kProtoFeatureFace:
    case FqxNameKind::kBoundedFace:
      return ObxKind::kFace;
    case FqxNameKind::kProtoFeatureEdge:
    case FqxNameKind::kIntEdge:
      return ObxKind::kEdge;
    default:
      return ObxKind::kVertex;
  }
}

const FqxName& FqxName::Base() const {
  return name_ && name_->kind == FqxNameKind::kBoundedFace ? name_->sources.front() : *this;
}

const FqxFeatureTag& FqxName::GetFeatureTag() const {
  static const FqxFeatureTag none;
  return name_ ? Base()->identifier.GetFeatureTag() : none;
}

FqxName FqxName::Prefixed(const FqxFeatureTag& prefix) const {
  if (!name_ || prefix.empty()) return *this;
  FqxBrepName name = *name_;
  // The other kinds have no identifier of their own to change, but their sources do. With the
  // prefix 7, an edge between faces of features 3 and 4 becomes one between faces of 7/3 and 7/4.
  if (IsProto(name.kind)) name.identifier = name.identifier.Prefixed(prefix);
  for (FqxName& source : name.sources) source = source.Prefixed(prefix);
  for (FqxName& bound : name.bounds) bound = bound.Prefixed(prefix);
  return FqxName(std::move(name));
}

std::wstring FqxName::ToString() const {
  if (!name_) return L"none";
  // In the order of FqxNameKind, whose value is the index, so a new kind needs an entry here.
  constexpr std::array kKinds{L"face", L"edge", L"vertex", L"piece", L"meeting", L"corner"};
  std::wstring text = kKinds[static_cast<size_t>(name_->kind)];
  for (const auto& [node_id, index] : name_->identifier.GetFeatureTag())
    text += L"/" + std::to_wstring(node_id) +
            (index == kFqxNoIndex ? L"" : L"#" + std::to_wstring(index));
  text += L":" + std::to_wstring(static_cast<int>(name_->role));
  for (const uint32_t* number : NumbersOf(*name_)) text += L"." + std::to_wstring(*number);
  for (const FqxName& source : name_->sources) text += L"(" + source.ToString() + L")";
  for (const FqxName& bound : name_->bounds) text += L"[" + bound.ToString() + L"]";
  return text;
}

size_t FqxName::Hash() const {
  // Equal names write equal bytes, so the hash agrees with operator==. Each call walks the whole
  // tree.
  ObxWriter writer;
  Save(writer);
  return std::hash<std::string>()(writer.Written());
}

bool operator==(const FqxName& a, const FqxName& b) { return std::is_eq(a <=> b); }

std::strong_ordering operator<=>(const FqxName& a, const FqxName& b) {
  // Copies of one name share a record, which spares comparing the trees.
  if (a.name_ == b.name_) return std::strong_ordering::equal;
  // Null sorts before all other names, and SourcesOf in name_making.cpp relies on that.
  if (!a || !b) return !a.IsNull() <=> !b.IsNull();
  return *a <=> *b;
}

void FqxName::Save(ObxWriter& writer) const {
  writer.Number(name_ ? static_cast<int>(name_->kind) + 1 : 0);
  if (!name_) return;
  writer.Number(static_cast<int>(name_->role));
  name_->identifier.Save(writer);
  for (const uint32_t* number : NumbersOf(*name_)) writer.Number(*number);
  for (const std::vector<FqxName>* names : {&name_->sources, &name_->bounds}) {
    writer.Number(names->size());
    for (const FqxName& name : *names) name.Save(writer);
  }
}

FqxName FqxName::Load(ObxReader& reader) { return LoadName(reader, 0); }

void FqxName::Fields(ZmoFields& f) {
  ObxWriter writer;
  Save(writer);
  std::string bytes = writer.Written();
  // When writing, this hands over the bytes; when reading, it replaces them with the stored ones,
  // from which the name is then rebuilt.
  f(bytes);
  if (f.IsWriting()) return;
  ObxReader reader(bytes);
  *this = Load(reader);
  if (reader.Failed()) f.Fail(L"The stored name of a face or an edge is damaged.");
}
