/*
 * Makes and maintains parameters that copy one of another document. CreateDerivedParameter makes
 * the copy and leaves unit and number to EditDerivedParameter, which can be called again whenever
 * the source changes. SyncDerivedName follows renames, and ReleaseDerivedParameter cuts the tie.
 */
#include "platform/model/parameters/parameter_util.h"

#include "platform/model/core/fragment.h"
#include "platform/model/parameters/parameter_attributes.h"
#include "platform/model/units/unit_manager.h"
#include "platform/model/units/unit_parser.h"

namespace QoxParamUtil {
namespace {

// What the source leaves to its document must not be left to the target's.
QoxUnitComplex InSourceDocument(const QoxUnitComplex& unit, const ZmoRef<QoxReal>& source) {
  return unit.InstanceAllDefaults(QoxUnitManager::UnitsOf(source));
}

}  // namespace

QoxScalars GetAllParameters(const ZmoRef<QoxFragment>& fragment) {
  return fragment ? fragment.Peek()->Variables().All() : QoxScalars();
}

// The fragment must not be null. With "Width" and "Width_1" in use, the loop ends at "Width_2".
std::wstring MakeUniqueName(const ZmoRef<QoxFragment>& fragment, const std::wstring& name) {
  const auto is_taken = [&](const std::wstring& candidate) {
    return fragment.Peek()->Variables().Find(candidate) ||
           QoxUnitParserUtil::IsReservedName(candidate);
  };
  std::wstring candidate = name;
  for (size_t n = 1; is_taken(candidate); ++n) candidate = name + L'_' + std::to_wstring(n);
  return candidate;
}

std::wstring GetSourceOfCloneName(const std::wstring& name) {
  // Finds the last character that is no digit. "Width_12" gives "Width", while "Width12", "Width_"
  // and "12" come back whole, for want of an underscore, of digits after it, or of anything but
  // digits.
  const size_t last = name.find_last_not_of(L"0123456789");
  const bool is_numbered = last != name.npos && last + 1 < name.size() && name[last] == L'_';
  return is_numbered ? name.substr(0, last) : name;
}

ZmoRef<QoxReal> CreateDerivedParameter(const ZmoRef<QoxFragment>& fragment,
                                       const ZmoRef<QoxReal>& source) {
  const auto derived = Zmo::New<QoxReal>(fragment, fragment, source.Peek()->GetValue());
  derived->SetName(MakeUniqueName(fragment, source.Peek()->GetName()));
  derived->SetFlag(QoxParameterFlag::kDerived);
  EditDerivedParameter(source, derived);
  return derived;
}

bool EditDerivedParameter(const ZmoRef<QoxReal>& source, const ZmoRef<QoxReal>& derived) {
  const QoxReal& from = *source.Peek();
  const QoxUnitComplex unit = InSourceDocument(from.GetUnitType(), source);
  // Worked out before the setters below, which would make both sides equal.
  const bool changed = !derived->IsFixed() || derived->GetValue() != from.GetValue() ||
                       derived->GetUnitType() != unit;

  // A source driven by an equation has no root, so its present value stands in, in its own unit.
  QoxExprNumeric number = from.GetRoot() ? *from.GetRoot() : QoxExprNumeric{unit, from.GetValue()};
  number.unit = InSourceDocument(number.unit, source);
  derived->SetFlag(QoxParameterFlag::kFixed);
  derived->SetUnitType(unit);
  derived->SetRoot(number);
  derived->SetValueType(from.GetValueType());
  // SetUnitType marks nothing, so a change of unit alone would otherwise go unnoticed.
  if (changed) derived->MarkEdited();
  return changed;
}

void SyncDerivedName(const ZmoRef<QoxReal>& source, const ZmoRef<QoxReal>& derived) {
  const std::wstring& wanted = source.Peek()->GetName();
  const std::wstring& name = derived.Peek()->GetName();
  // For a source named "Width", a copy named "Width_1" is left alone; once the source becomes
  // "Height", the copy takes "Height" or its first free numbered form.
  if (!wanted.empty() && wanted != name && wanted != GetSourceOfCloneName(name))
    derived->SetName(MakeUniqueName(derived->GetFragment(), wanted));
}

void ReleaseDerivedParameter(const ZmoRef<QoxReal>& derived) {
  derived->UnsetFlag(QoxParameterFlag::kDerived);
  if (const auto format = derived->FindAttribute<QoxFormatExportParamAttribute>())
    format->SetLinkedStatus(QoxFormatExportParamAttribute::kNotDerived);
  // A document parameter stays one, and does not become a user parameter as the others do.
  if (derived->IsDocumentParameter()) return;
  derived->SetFlag(QoxParameterFlag::kUser);
  derived->SetRoot({derived->GetUnitType(), derived->GetValue()});
}

}  // namespace QoxParamUtil
