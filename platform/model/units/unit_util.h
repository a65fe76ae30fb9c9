// From texts to values and parameters, and back, in the units of a document.
#pragma once

#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/model/units/unit.h"
#include "platform/model/units/unit_parser.h"
#include "platform/storage/ref.h"

class QoxFragment;
class QoxReal;

namespace QoxUnitUtil {

// `value`, which is in centimetres and radians, as "12.500 mm". With negative `decimals`, as many
// as the value needs.
std::wstring Format(double value, const QoxUnitComplex& unit, const QoxUnitSystem& system,
                    int decimals = -1);

// Evaluates `text` with the parameters and the units of the fragment, which may be null. `inputs`
// receives the parameter behind each variable.
QoxEvaluation Evaluate(const std::wstring& text, const ZmoRef<QoxFragment>& fragment,
                       const QoxUnitComplex& unit, std::vector<ZmoRef<QoxReal>>* inputs = nullptr);

// Makes a parameter with that expression; an equation that it needs is real->GetEquation(). An
// empty name stands for the fragment's next dimension name. After a failure nothing is made.
WyxResult CreateRealAndEqn(const std::wstring& text, const ZmoRef<QoxFragment>& fragment,
                           const QoxUnitComplex& unit, const std::wstring& name,
                           ZmoRef<QoxReal>& real);

}  // namespace QoxUnitUtil
