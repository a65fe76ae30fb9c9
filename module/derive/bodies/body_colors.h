// The colours of derived bodies: the styles that they need, and the colour record of a feature.
#pragma once

#include <string>

#include "platform/kernel/entity.h"
#include "platform/storage/ref.h"

class QoxComponent;
class QoxDerivedCopier;
class QoxFeature;

namespace QoxDerivedPartUtil {

// Copies each style that a face of the body uses, once.
void CopyUsedRendStyles(const ZmoRef<QoxComponent>& source, const ZmoRef<QoxComponent>& target,
                        const ObxBODY& body);

// Gives the feature's colour record that name, or makes one if the feature is healthy. An empty
// name deletes the record.
void SetFeatureColor(QoxDerivedCopier& copier, const ZmoRef<QoxFeature>& feature,
                     const std::wstring& name);

// The same for the name of a style of the source, which is copied. Answers its name in the target.
// A derive that does not maintain colours has no records.
std::wstring TakeFeatureColor(QoxDerivedCopier& copier, const ZmoRef<QoxFeature>& feature,
                              const ZmoRef<QoxComponent>& source, const std::wstring& name);
// Colours are read when the derive is made or edited, and at every update only if it follows a
// design view.
bool TakesColorsNow(const QoxDerivedCopier& copier);

}  // namespace QoxDerivedPartUtil
