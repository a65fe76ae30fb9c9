/*
 * Holds a part family's table and the record that a derive keeps of one member. Columns are
 * matched by position: the cell at index i of a member's row belongs to the heading at index i.
 * The record has its own copy of the rows, and Refresh compares it with the table, so its result
 * tells whether the member has changed.
 */
#include "platform/model/families/family_table.h"

#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxDeselTable, "{6A1F0B52-3C47-4E0B-9F0E-2D8C41A7B311}");
ZMO_DEFINE(QoxDeselRowDescriptor, "{0C9E6D24-8B1A-47F3-A5D2-7E61B9C4F028}");

void QoxDeselTableField::Fields(ZmoFields& f) { f(data_); }

void QoxDeselTable::Member::Fields(ZmoFields& f) {
  f(name);
  f(row);
}

QoxDeselTable::QoxDeselTable(const ZmoRef<QoxFragment>& fragment, QoxDeselRow heading,
                             TableVersionType version)
    : QoxNode(fragment), version_(version), heading_(std::move(heading)) {}

ZmoRef<QoxDeselTable> QoxDeselTable::ActiveOf(const ZmoRef<QoxPart>& part) {
  if (!part || !part->GetFragment()) return {};
  // The first table in the fragment is the one that counts.
  const auto tables = part->GetFragment()->GetNodesOf<QoxDeselTable>();
  return tables.empty() ? nullptr : tables.front();
}

uint32_t QoxDeselTable::GetSpecialFamletNodeId(bool* is_reserved) {
  if (is_reserved) *is_reserved = true;
  return 0x7FFFFFFF;
}

// Names match exactly, case included. The pointer leads into the member list, so a later SetMember
// that adds a member can make it invalid.
const QoxDeselTable::Member* QoxDeselTable::FindMember(const std::wstring& name) const {
  for (const Member& member : members_)
    if (member.name == name) return &member;
  return nullptr;
}

void QoxDeselTable::SetMember(const std::wstring& name, QoxDeselRow row) {
  MarkEdited();
  for (Member& member : members_)
    if (member.name == name) {
      member.row = std::move(row);
      return;
    }
  members_.push_back({name, std::move(row)});
}

// A row shorter than the heading may lack the cell: with four headings and a row of three cells,
// setting the fourth column returns false. The table is marked as edited only when a cell was
// written.
bool QoxDeselTable::SetCell(const std::wstring& member, const std::wstring& column,
                            const std::wstring& text) {
  for (size_t i = 0; i < heading_.size(); ++i)
    if (heading_[i].GetData() == column)
      for (Member& row : members_)
        if (row.name == member && i < row.row.size()) {
          row.row[i] = QoxDeselTableField(text);
          MarkEdited();
          return true;
        }
  return false;
}

void QoxDeselTable::Fields(ZmoFields& f) {
  f(version_);
  f(heading_);
  f(members_);
}

QoxDeselRowDescriptor::QoxDeselRowDescriptor(QoxDeselRow heading, QoxDeselRow data,
                                             QoxDeselTable::TableVersionType version)
    : heading_(std::move(heading)), data_(std::move(data)), version_(version) {}

void QoxDeselRowDescriptor::Fields(ZmoFields& f) {
  f(heading_);
  f(data_);
  f(version_);
  f(member_);
}

bool QoxDeselRowDescriptor::Refresh(const QoxDeselTable& table) {
  // A record made from rows alone has no name to look up, so it stays as it is.
  const QoxDeselTable::Member* member = member_.empty() ? nullptr : table.FindMember(member_);
  return member && Set(table.GetHeadingRow(), member->row, table.GetTableVersionType(), member_);
}

bool QoxDeselRowDescriptor::Set(const QoxDeselRow& heading, const QoxDeselRow& data,
                                QoxDeselTable::TableVersionType version,
                                const std::wstring& member) {
  // Comparing before assigning lets callers take true as a real change and do their follow-up work
  // only then.
  if (heading_ == heading && data_ == data && version_ == version && member_ == member)
    return false;
  heading_ = heading;
  data_ = data;
  version_ = version;
  member_ = member;
  return true;
}
