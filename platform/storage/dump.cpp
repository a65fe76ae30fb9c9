#include "platform/storage/dump.h"

#include <iomanip>
#include <sstream>
#include <unordered_set>

#include "platform/base/text.h"
#include "platform/storage/object.h"

namespace {

constexpr std::string_view kDisplayHint = "%FN";
constexpr size_t kIndent = 2;

std::string_view WithoutHint(std::string_view name) {
  const bool has_hint = name.starts_with(kDisplayHint) && name.size() > kDisplayHint.size();
  return has_hint ? name.substr(kDisplayHint.size() + 1) : name;
}

void AppendAttributes(const IDumpObj& object, size_t depth, std::wstring& text) {
  ZmoDumpAttrs attributes;
  object.Dump_Attributes(attributes);
  for (const auto& [name, value] : attributes.Attributes()) {
    text.append(depth * kIndent, L' ');
    text += Wyx::FromUtf8(WithoutHint(name)) + L" = " + value + L"\n";
  }
}

}  // namespace

void ZmoDumpAttrs::AddAttr(std::string_view name, std::wstring value) {
  attributes_.push_back({std::string(name), std::move(value)});
}

void ZmoDumpAttrs::AddAttr(std::string_view name, const std::string& value) {
  AddAttr(name, Wyx::FromUtf8(value));
}

void ZmoDumpAttrs::AddAttr(std::string_view name, double value, int decimals) {
  std::wostringstream text;
  text << std::fixed << std::setprecision(decimals) << value;
  AddAttr(name, text.str());
}

void ZmoDumpAttrs::AddAttr(std::string_view name, const ZmoRefBase& ref) {
  AddAttr(name, GetName(ref));
}

void ZmoDumpAttrs::AddAttrBool(std::string_view name, bool value) {
  AddAttr(name, std::wstring(value ? L"true" : L"false"));
}

void ZmoDumpAttrs::AddTable(std::string_view name,
                            const std::vector<std::vector<std::wstring>>& rows) {
  std::wstring table;
  for (const auto& row : rows) {
    table += table.empty() ? L"[" : L" [";
    for (const std::wstring& cell : row) table += (&cell == &row.front() ? L"" : L", ") + cell;
    table += L"]";
  }
  AddAttr(name, std::move(table));
}

std::wstring ZmoDumpAttrs::GetName(const ZmoRefBase& ref) {
  return ref ? ref.PeekTarget()->Dump_Name() : L"null";
}

const std::wstring* ZmoDumpAttrs::Find(std::string_view name) const {
  for (const Attribute& attribute : attributes_)
    if (WithoutHint(attribute.name) == WithoutHint(name)) return &attribute.value;
  return nullptr;
}

void ZmoDumpChildren::Add(const IDumpObj* child) {
  if (child) children_.push_back(child);
}

void ZmoDumpChildren::Add(const ZmoRefBase& child) { Add(child.PeekTarget()); }

std::wstring Zmo::Dump(const IDumpObj& object) {
  std::wstring text;
  std::unordered_set<const IDumpObj*> shown;
  std::vector<std::pair<const IDumpObj*, size_t>> pending{{&object, 0}};
  while (!pending.empty()) {
    const auto [next, depth] = pending.back();
    pending.pop_back();
    const bool is_new = shown.insert(next).second;
    text.append(depth * kIndent, L' ');
    text += next->Dump_Name() + (next->Dump_IsTemporary() ? L" (temporary)" : L"");
    text += is_new ? L"\n" : L" (see above)\n";
    if (!is_new) continue;

    AppendAttributes(*next, depth + 1, text);
    ZmoDumpChildren owned;
    next->Dump_Children(owned);
    for (auto child = owned.Children().rbegin(); child != owned.Children().rend(); ++child)
      pending.emplace_back(*child, depth + 1);
  }
  return text;
}
