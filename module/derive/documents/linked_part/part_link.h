// The links through which early releases held another part document inside a part: a linked-part
// feature took one as its input. Documents that hold them still read; while they load, each linked
// feature becomes an ordinary base feature that keeps the body it last had, and the link goes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/model/states/state.h"

class QoxPartLink;

// What binding a part link gives: a server that has the linked document loaded. It lives as long
// as its last holder.
class QoxLinkServer {
 public:
  virtual ~QoxLinkServer() = default;
};

// Starts the server of a link and has it load the file; fills `server` only on success. The
// operating system's object linking does not exist here, so the one that the module installs
// fails, saying so. A host that can bind links replaces it.
using QoxLinkBinder =
    std::function<WyxResult(const QoxPartLink& link, const std::wstring& file_name,
                            std::shared_ptr<QoxLinkServer>& server)>;

namespace QoxLinkBinding {

// Installs `binder` and gives back the one it replaces; an empty one restores the module's own.
QoxLinkBinder Replace(QoxLinkBinder binder);

}  // namespace QoxLinkBinding

// A link to a document through the object linking of the operating system.
class QoxOleLink : public QoxState {
  ZMO_CLASS(QoxOleLink, QoxState);

 public:
  explicit QoxOleLink(const ZmoRef<QoxFragment>& fragment) : QoxState(fragment) {}

  const WyxGUID& GetClassId() const { return class_id_; }
  void SetClassId(const WyxGUID& id) { class_id_ = id; }
  uint32_t GetHandle() const { return handle_; }
  void SetHandle(uint32_t handle) { handle_ = handle; }
  // Numbers, from 1, the files that the document holding the link has links into.
  uint32_t GetZmoDbId() const { return database_id_; }
  void SetZmoDbId(uint32_t id) { database_id_ = id; }
  double GetScale() const { return scale_; }
  void SetScale(double scale) { scale_ = scale; }

  virtual bool IsValid() const { return true; }
  // The path, from the document that holds the link, of the file its database id names; false
  // when it names none.
  virtual bool ResolveFileName(std::wstring& name) const;
  // A plain link has nothing to bind: it fails, and leaves `server` null.
  virtual WyxResult Bind(std::shared_ptr<QoxLinkServer>* server) const;

 protected:
  QoxOleLink() = default;

 private:
  void Fields(ZmoFields& f);

  WyxGUID class_id_ = WyxGUID::Create();
  uint32_t handle_ = 0;
  uint32_t database_id_ = 0;
  double scale_ = 0;
};

// A link to a part document, which knows the file's name.
class QoxPartLink : public QoxOleLink {
  ZMO_CLASS(QoxPartLink, QoxOleLink);

 public:
  QoxPartLink(const ZmoRef<QoxFragment>& fragment, const WyxGUID& class_id, std::wstring file_name,
              std::wstring second_name);

  // The name that the holding document resolves for the link; empty when it resolves none. While
  // a recorded session plays back, the one stored with the link.
  std::wstring GetFileName() const;
  const std::wstring& GetStoredFileName() const { return file_name_; }
  const std::wstring& GetSecondName() const { return second_name_; }

  // It names a file that can be read.
  bool IsValid() const override;
  // Has the linked document loaded by its server, through the installed binder. `server` is null
  // after any failure; without one to fill, the server is released and the bind fails.
  WyxResult Bind(std::shared_ptr<QoxLinkServer>* server) const override;

 private:
  QoxPartLink() = default;
  void Fields(ZmoFields& f);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);
  WyxResult PostClone(const QoxPartLink& source, ZmoCloneCommander& commander);

  std::wstring file_name_;
  std::wstring second_name_;
};
