// What all features of a type share: the list of their states, and the function that computes them.
#pragma once

#include <string>
#include <vector>

#include "platform/model/browser/browser_rep.h"
#include "platform/model/core/object.h"
#include "platform/model/states/state.h"

class QoxComputeContext;
class QoxInstance;

namespace MbKernel {
enum class EArgKind {
  kInput = 0,
  kRewritten = 1,  // the bodies that the feature reads and changes
  kResult = 2,     // made by the feature, and emptied before it computes
};
}  // namespace MbKernel

struct QoxTemplateArg {
  using DefaultMaker = ZmoRef<QoxState> (*)(const ZmoRef<QoxFragment>&);

  const ZmoMetaType* type = nullptr;
  MbKernel::EArgKind kind = MbKernel::EArgKind::kInput;
  uint32_t name = 0;  // a message id; 0 for an argument without a name
  // Makes the state of a new feature that was given none.
  DefaultMaker make_default = nullptr;
};

// The rows of an argument table.
template <typename State>
QoxTemplateArg QoxInputArg(uint32_t name = 0, QoxTemplateArg::DefaultMaker make_default = nullptr) {
  return {State::StaticMeta(), MbKernel::EArgKind::kInput, name, make_default};
}
template <typename State>
QoxTemplateArg QoxRewrittenArg(uint32_t name = 0) {
  return {State::StaticMeta(), MbKernel::EArgKind::kRewritten, name};
}
template <typename State>
QoxTemplateArg QoxResultArg(uint32_t name = 0,
                            QoxTemplateArg::DefaultMaker make_default = nullptr) {
  return {State::StaticMeta(), MbKernel::EArgKind::kResult, name, make_default};
}
// A default: QoxInputArg<QoxBool>(kName, QoxDefault<QoxBool, false>).
template <typename State, auto... kValues>
ZmoRef<QoxState> QoxDefault(const ZmoRef<QoxFragment>& fragment) {
  return Zmo::New<State>(fragment, fragment, kValues...);
}

// The result of computing an instance whose type cannot be computed here.
inline constexpr uint32_t kQoxTypeNotAvailable = 0xE0010013;

using QoxComputeFunction = WyxResult (*)(QoxComputeContext* context, QoxStates& states);

struct QoxTemplateInfo {
  WyxGUID guid;
  uint32_t name = 0;  // a message id
  QoxComputeFunction compute = nullptr;
  // Null shows every feature under the template's GUID and name.
  QoxBrowserRep (*browser_rep)(const ZmoRef<QoxInstance>&) = nullptr;
  uint32_t icon = 0;
  std::vector<QoxTemplateArg> args;  // by state index
};

// Lives in the template segment; documents store only its GUID. Its attribute chain carries what
// the host records about it, such as a QoxTemplateInfoAttribute.
class QoxTemplate : public QoxObject {
  ZMO_CLASS(QoxTemplate, QoxObject);

 public:
  const WyxGUID& GetGuid() const { return info_.guid; }
  std::wstring GetName() const;
  uint32_t GetIcon() const { return info_.icon; }
  const std::vector<QoxTemplateArg>& GetArgs() const { return info_.args; }
  // A state beyond the arguments counts as an input.
  MbKernel::EArgKind KindOf(size_t index) const;
  QoxBrowserRep GetBrowserRep(const ZmoRef<QoxInstance>& instance) const;
  // Held in the part that uses it, rather than linked from a library.
  virtual bool IsEmbedded() const { return false; }

  // An error for a template that has no compute function of its own.
  WyxResult Compute(QoxComputeContext* context, QoxStates& states) const;

 protected:
  explicit QoxTemplate(QoxTemplateInfo info) : info_(std::move(info)) {}

 private:
  QoxTemplateInfo info_;
};

// A template that is computed by a function.
class QoxPrimitiveTemplate : public QoxTemplate {
  ZMO_CLASS(QoxPrimitiveTemplate, QoxTemplate);

 public:
  explicit QoxPrimitiveTemplate(QoxTemplateInfo info) : QoxTemplate(std::move(info)) {}
};
