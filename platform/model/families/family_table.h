// A part family: the table of members that a part carries. Its heading row names parameters,
// features, work features and Kuplets of the part; each member's row gives a value for each
// parameter and says of each object whether the member includes, excludes or suppresses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/model/core/node.h"

class QoxPart;
class QoxFragment;

// One cell of a row.
class QoxDeselTableField {
 public:
  QoxDeselTableField() = default;
  explicit QoxDeselTableField(std::wstring data) : data_(std::move(data)) {}
  const std::wstring& GetData() const { return data_; }
  bool operator==(const QoxDeselTableField&) const = default;
  void Fields(ZmoFields& f);

 private:
  std::wstring data_;
};
using QoxDeselRow = std::vector<QoxDeselTableField>;

class QoxDeselTable : public QoxNode {
  ZMO_CLASS(QoxDeselTable, QoxNode);

 public:
  // The numbers are stored. From kKeptNodeIds on, the objects that a member derive makes count
  // their node ids down from the top of the id range, so that they stay apart from the target's
  // own.
  enum TableVersionType : int32_t { kFirst = 1, kWithKuplets = 2, kKeptNodeIds = 3 };

  struct Member {
    std::wstring name;
    QoxDeselRow row;
    void Fields(ZmoFields& f);
  };

  QoxDeselTable(const ZmoRef<QoxFragment>& fragment, QoxDeselRow heading,
                TableVersionType version = kKeptNodeIds);

  // The table of the part; null when it is no family.
  static ZmoRef<QoxDeselTable> ActiveOf(const ZmoRef<QoxPart>& part);
  // The node id that a member's special feature gets in the derived part.
  static uint32_t GetSpecialFamletNodeId(bool* is_reserved);

  TableVersionType GetTableVersionType() const { return version_; }
  void SetTableVersionType(TableVersionType version) { Edit(version_, version); }
  const QoxDeselRow& GetHeadingRow() const { return heading_; }
  const std::vector<Member>& GetMembers() const { return members_; }
  const Member* FindMember(const std::wstring& name) const;
  // Replaces a member of that name. A row may differ in length from the heading: a derive of that
  // member then refuses it.
  void SetMember(const std::wstring& name, QoxDeselRow row);
  // False when there is no such member or column.
  bool SetCell(const std::wstring& member, const std::wstring& column, const std::wstring& text);

 private:
  QoxDeselTable() = default;
  void Fields(ZmoFields& f);
  template <typename T>
  void Edit(T& field, const T& value) {
    field = value;
    MarkEdited();
  }

  TableVersionType version_ = kKeptNodeIds;
  QoxDeselRow heading_;
  std::vector<Member> members_;
};

// The stored record of one member, which the derive of that member keeps: its heading row, its
// data row and the version type of the table that they came from.
class QoxDeselRowDescriptor : public QoxObject {
  ZMO_CLASS(QoxDeselRowDescriptor, QoxObject);

 public:
  QoxDeselRowDescriptor(QoxDeselRow heading, QoxDeselRow data,
                        QoxDeselTable::TableVersionType version);

  QoxDeselRow GetHeadingRow() const { return heading_; }
  QoxDeselRow GetDataRow() const { return data_; }
  // The member's name in its table; empty when the record was made from rows alone.
  const std::wstring& GetMemberName() const { return member_; }
  void SetMemberName(std::wstring name) { member_ = std::move(name); }
  // Takes the member's present row from the table; false, changing nothing, when the table has no
  // member of that name or the rows are already those.
  bool Refresh(const QoxDeselTable& table);
  // Stands for another member from now on; false, changing nothing, when it does already.
  bool Set(const QoxDeselRow& heading, const QoxDeselRow& data,
           QoxDeselTable::TableVersionType version, const std::wstring& member);
  QoxDeselTable::TableVersionType GetTableVersionType() const { return version_; }
  // Both rows have cells, as many in one as in the other.
  bool IsUsable() const { return !heading_.empty() && heading_.size() == data_.size(); }

 private:
  QoxDeselRowDescriptor() = default;
  void Fields(ZmoFields& f);

  QoxDeselRow heading_;
  QoxDeselRow data_;
  QoxDeselTable::TableVersionType version_ = QoxDeselTable::kKeptNodeIds;
  std::wstring member_;
};
