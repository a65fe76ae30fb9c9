// A named choice of what a component shows, and in which colours. What a view says nothing about
// shows as it does in its own document.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/model/assembly/passive_occ_path.h"
#include "platform/model/core/attribute.h"

class QoxComponent;

class QoxDesignView : public QoxAttribute {
  ZMO_CLASS(QoxDesignView, QoxAttribute);

 public:
  // A node of the component at the path. Without a node id, that occurrence as a whole; with an
  // empty path too, the view's own component.
  struct Subject {
    QoxPassiveOccPath path;
    uint32_t node_id = 0;

    auto operator<=>(const Subject&) const = default;
    void Fields(ZmoFields& f);
  };

  // The view that every component has, and that an empty name stands for.
  static std::wstring DefaultName();
  static bool Exists(const ZmoRef<QoxComponent>& component, const std::wstring& name);
  // Null for the default view until something is set in it.
  static ZmoRef<QoxDesignView> Find(const ZmoRef<QoxComponent>& component,
                                    const std::wstring& name);
  static ZmoRef<QoxDesignView> FindOrAdd(const ZmoRef<QoxComponent>& component,
                                         const std::wstring& name);
  // For FindOrAdd.
  QoxDesignView(const ZmoRef<QoxComponent>& component, std::wstring name);

  const std::wstring& GetName() const { return name_; }

  // The setters tell the component's users at once.
  std::optional<bool> GetVisibility(const Subject& subject) const;
  void SetVisibility(const Subject& subject, bool visible);
  // The name of a style; empty for none.
  std::wstring GetColor(const Subject& subject) const;
  void SetColor(const Subject& subject, const std::wstring& color);

 private:
  QoxDesignView() = default;
  void Fields(ZmoFields& f);
  void NoteChanged() const;

  std::wstring name_;
  std::map<Subject, bool> visibilities_;
  std::map<Subject, std::wstring> colors_;
};
