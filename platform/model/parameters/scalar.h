// A state that holds one value. With a name it is a parameter of its fragment: the user sees it,
// expressions can use it and other documents can derive it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/model/states/state.h"

// The object flags of parameters.
namespace QoxParameterFlag {
inline constexpr uint32_t kLinked = kQoxLinkedFlag;  // follows a parameter of another document
inline constexpr uint32_t kFixed = 0x10000;          // takes no expression
inline constexpr uint32_t kReference = 0x1000000;    // reports a value, rather than choosing one
inline constexpr uint32_t kUser = 0x4000000;         // stands alone, not for a feature's size
inline constexpr uint32_t kExported = 0x8000000;     // shown as a property of the component
inline constexpr uint32_t kDerived = kLinked | kFixed | kReference;
}  // namespace QoxParameterFlag

class QoxScalar : public QoxState {
  ZMO_CLASS(QoxScalar, QoxState);

 public:
  const std::wstring& GetName() const { return name_; }
  // False, changing nothing, for a name that is reserved, malformed or in use. An empty name makes
  // it an ordinary state again.
  bool SetName(const std::wstring& name);

  // Kept from the user, and never derived.
  bool IsInternalParameter() const { return internal_; }
  void SetInternalParameter(bool internal) { internal_ = internal; }
  // Belongs to the document's settings rather than to a feature or to the user.
  bool IsDocumentParameter() const { return of_document_; }
  void SetDocumentParameter(bool of_document) { of_document_ = of_document; }
  bool IsUserParameter() const { return IsFlagOn(QoxParameterFlag::kUser); }
  bool IsFixed() const { return IsFlagOn(QoxParameterFlag::kFixed); }
  // The parts list and the file's properties show it.
  bool IsExportedParameter() const { return IsFlagOn(QoxParameterFlag::kExported); }
  void SetExportedParameter(bool exported) {
    exported ? SetFlag(QoxParameterFlag::kExported) : UnsetFlag(QoxParameterFlag::kExported);
  }

  // Tells the documents that derive it of a change that needs no compute here.
  void AnnounceChange() const;

 protected:
  QoxScalar() = default;
  explicit QoxScalar(const ZmoRef<QoxFragment>& fragment) : QoxState(fragment) {}

  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);

  std::wstring name_;
  bool internal_ = false;
  bool of_document_ = false;
};

using QoxScalars = std::vector<ZmoRef<QoxScalar>>;
