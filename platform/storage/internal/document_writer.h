// Turns a document into the contents of its file (see document_file.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/storage/database.h"
#include "platform/storage/internal/dormant_refs.h"
#include "platform/storage/stream.h"

// A stream that gathers object records in its own bytes, while segments, links and outsiders grow
// in separate streams until Contents joins them. The tables are not cleared, so a writer is good
// for one call of Contents.
class ZmoDocumentWriter : public ZmoStream {
 public:
  ZmoDocumentWriter(const ZmoDatabase& database, std::filesystem::path folder,
                    const ZmoSaveOptions& options);

  // Of no use if the stream has Failed afterwards.
  std::string Contents();

  void WriteRef(const ZmoRefBase& ref) override;
  bool Keeps(const ZmoRefBase& ref) const override;

 private:
  void ListObjects();
  void WriteObject(ZmoIDed& object);
  void WriteClasses(ZmoStream& out) const;
  void AddOutsider(const ZmoRefBase& ref);
  uint32_t LinkNumber(const ZmoDocumentLink& link);
  const ZmoSaveOptions::LaidRecord* LaidRecordOf(const ZmoMetaType* level) const;

  const ZmoDatabase& database_;
  std::filesystem::path folder_;
  // Held by reference like the database, so both must outlive the writer.
  const ZmoSaveOptions& options_;

  std::vector<ZmoRef<>> objects_;
  // Starts at 1, with the objects first; 0 is written for no reference.
  std::unordered_map<ZmoRefBase, uint32_t> numbers_;  // of objects and outsiders
  std::vector<const ZmoMetaType*> classes_;
  std::map<ZmoDocumentLink, uint32_t> link_numbers_;
  ZmoStream segments_;
  ZmoStream links_;
  ZmoStream outsiders_;
};
