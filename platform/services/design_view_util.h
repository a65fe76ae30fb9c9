// What a design view of a component shows, and in which colours. `path` leads from `root` to the
// component that holds the node; an empty `view` is the default one.
#pragma once

#include <string>

#include "platform/model/assembly/passive_occ_path.h"
#include "platform/services/service.h"

class QoxNode;

class SvxDesignViewUtil : public SvxStaticInterface {
 public:
  struct Color {
    std::wstring name;         // of a style; empty for none
    bool is_override = false;  // an assembly gives it, over the colours of the part's own faces
  };

  // The service for parts or the one for assemblies, as `root` needs.
  static SvxDesignViewUtil* For(const ZmoRef<QoxComponent>& root);

  virtual bool HasDesignView(const ZmoRef<QoxComponent>& root, const std::wstring& view) const = 0;
  // A null node stands for the occurrence. What lies in a hidden occurrence is hidden.
  virtual bool IsVisible(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path,
                         const ZmoRef<QoxNode>& node, const std::wstring& view) const = 0;
  // The outermost assembly that says anything decides; then the node's colour, then its part's.
  virtual Color GetColor(const ZmoRef<QoxComponent>& root, const QoxPassiveOccPath& path,
                         const ZmoRef<QoxNode>& node, const std::wstring& view) const = 0;
};

class SvxPartDesignViewUtil : public SvxDesignViewUtil {
 public:
  static constexpr WyxGUID kId{"{EB99FD5B-27FB-43E1-B508-B568362FABF4}"};
  static SvxPartDesignViewUtil* Get() {
    return Zmo::StaticInterfaceSet()->Find<SvxPartDesignViewUtil>(kId);
  }
};

class SvxAssemblyDesignViewUtil : public SvxDesignViewUtil {
 public:
  static constexpr WyxGUID kId{"{44120E68-720D-44D0-9390-A55AC5F43D48}"};
  static SvxAssemblyDesignViewUtil* Get() {
    return Zmo::StaticInterfaceSet()->Find<SvxAssemblyDesignViewUtil>(kId);
  }
};
