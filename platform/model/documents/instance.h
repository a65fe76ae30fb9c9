// A link from one document to another, its source. It is stored as a relative path, opens the
// source when that is needed, and records which of the source's states its document relies on.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/base/paths.h"
#include "platform/storage/object.h"

class QoxComponent;

class NlxInstance : public ZmoIDed {
  ZMO_CLASS(NlxInstance, ZmoIDed);

 public:
  // Stands for the source component as a whole among the ids of shared nodes.
  static constexpr uint32_t kWholeComponent = 0;

  explicit NlxInstance(const ZmoRef<QoxComponent>& source) { Retarget(source); }

  // Opens the source if need be. Null when that fails; CheckSource then says why.
  ZmoRef<QoxComponent> RefdComponent() const;
  WyxResult CheckSource() const;
  bool Unresolved() const { return !RefdComponent(); }
  // Null unless the source is open already.
  ZmoRef<QoxComponent> RefdComponentIfOpen() const;
  // Empty for a source that was never given a file.
  WyxPathLocation PathLoc() const;
  void Retarget(const ZmoRef<QoxComponent>& source);

  // The source's shared nodes that are in use here, by their ids in the source.
  const std::set<uint32_t>& GetBoundNodes() const { return bound_nodes_; }
  bool IsBoundTo(uint32_t node_id) const { return bound_nodes_.contains(node_id); }
  void BindNode(uint32_t node_id) { bound_nodes_.insert(node_id); }
  void UnbindNode(uint32_t node_id) { bound_nodes_.erase(node_id); }
  void UnbindAllNodes() { bound_nodes_.clear(); }
  // Whether this link relies on anything that the source exports: its component as a whole, which
  // a derive binds as it computes, or any of its nodes. A derive whose link relies on nothing has
  // to tell its source again what to share.
  bool ReliesOnExports() const { return !bound_nodes_.empty(); }
  // Drops the bindings of nodes that the source no longer has.
  void UnbindInvalidNodes();

  // The design view that is followed here, and the positional representation; empty for none.
  const std::wstring& GetRefdDesignView() const { return design_view_; }
  void SetRefdDesignView(std::wstring name) { design_view_ = std::move(name); }
  const std::wstring& GetRefdPositionalRep() const { return positional_rep_; }
  void SetRefdPositionalRep(std::wstring name) { positional_rep_ = std::move(name); }
  // The level of detail at which the source is used; empty for all of it.
  const std::wstring& GetLevelOfDetail() const { return level_of_detail_; }
  void SetLevelOfDetail(std::wstring name) { level_of_detail_ = std::move(name); }

 private:
  NlxInstance() = default;
  void Fields(ZmoFields& f);

  ZmoRef<> source_;
  WyxGUID source_document_;  // node ids mean nothing in another document that takes its file
  std::set<uint32_t> bound_nodes_;
  std::wstring design_view_;
  std::wstring positional_rep_;
  std::wstring level_of_detail_;
};
