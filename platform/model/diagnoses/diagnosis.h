// What is wrong with a node, and why. A diagnosis is a value; the hospital keeps it with its node.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/storage/ref.h"

class QoxComputeContext;
class QoxNode;
class ZmoFields;

// One for each class of diagnosis. The numbers are stored.
enum class WyxDiagnosisKind : uint16_t {
  kGeneral = 0,
  kFeatureInputFailure = 1,
  kFeatureModelingFailure = 2,
  kFeatureNoParticipatingBody = 3,
  kBooleanHadNoEffect = 4,
  kCouldNotMakeSolid = 5,
  kCrossPartSickReferences = 6,
  kShellComputeFailures = 7,
  kReplaceFaceFailure = 8,
  kDerivedSourceMissing = 9,
};

// Subclasses add constructors only, so a diagnosis loses nothing when it is copied as this class.
class WyxDiagnosis {
 public:
  WyxDiagnosis() = default;
  // A general one, with the code and the text of `result`.
  explicit WyxDiagnosis(const WyxResult& result) : code_(result.Code()), text_(result.Text()) {}

  WyxDiagnosisKind Kind() const { return kind_; }
  template <typename Diagnosis>
  bool Is() const {
    return kind_ == Diagnosis::kKind;
  }
  uint32_t Code() const { return code_; }
  const std::wstring& Text() const { return text_; }
  // The text, then those of the causes, indented on lines of their own.
  std::wstring FullText() const;

  // Adds a cause, unless an equal one is there.
  void AddChild(WyxDiagnosis cause);
  const std::vector<WyxDiagnosis>& Children() const { return children_; }

  // Posts the text as a warning or an error, and returns that result.
  WyxResult RecordMessage() const;
  // Makes this the explanation of `result`. A warning or an error lends it its code and its text.
  void AttachDiagnosisToResult(const WyxResult& result);
  // The diagnoses attached to `result`.
  static std::vector<WyxDiagnosis> GetPostedDiagnoses(const WyxResult& result);

  bool operator==(const WyxDiagnosis&) const = default;
  void Fields(ZmoFields& f);

 protected:
  // `subject` is %1 in the text of `code`.
  WyxDiagnosis(WyxDiagnosisKind kind, uint32_t code, std::wstring subject);

 private:
  WyxDiagnosisKind kind_ = WyxDiagnosisKind::kGeneral;
  uint32_t code_ = 0;
  std::wstring subject_;
  std::wstring text_;
  std::vector<WyxDiagnosis> children_;
};

using WyxDiagnoses = std::vector<WyxDiagnosis>;

// A diagnosis that names a node of the model.
class QoxDiagnosis : public WyxDiagnosis {
 public:
  // False for a preview, which leaves no trace, and for a null context.
  static bool OkToCreate(const QoxComputeContext* context);
  // Appends the diagnoses of `node` or, if it has none, those of the nearest unhealthy nodes that
  // it depends on.
  static void GetDiagnosesFromDependencies(const ZmoRef<QoxNode>& node, WyxDiagnoses& found);

 protected:
  QoxDiagnosis(WyxDiagnosisKind kind, uint32_t code, const ZmoRef<QoxNode>& node);
};
