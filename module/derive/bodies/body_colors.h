// The colours of derived bodies: the styles that they need, and the colour record of a feature.
#pragma once

#include <string>

#include "platform/kernel/entity.h"
#include "platform/storage/ref.h"

class QoxComponent;
class QoxDerivedCopier;
class QoxFeature;
class QoxFFColor;

namespace QoxDerivedPartUtil {

// Copies each style that a face of the body uses, once.
void CopyUsedRendStyles(const ZmoRef<QoxComponent>& source, const ZmoRef<QoxComponent>& target,
                        const ObxBODY& body);

ZmoRef<QoxFFColor> FindColorRecord(const ZmoRef<QoxFeature>& feature);
// Gives the feature's colour record that name, or makes one if the feature is healthy. An empty
// name deletes the record.
void SetFeatureColor(QoxDerivedCopier& copier, const ZmoRef<QoxFeature>& feature,
                     const std::wstring& name);

}  // namespace QoxDerivedPartUtil
