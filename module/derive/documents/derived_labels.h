// The browser labels of what a derive brings into a part.
#pragma once

#include <string>

#include "platform/model/assembly/occurrence.h"
#include "platform/storage/ref.h"

class QoxBody;
class QoxDerivedCollector;
class QoxDerivedCopier;
class QoxNode;

namespace QoxDerivedUtil {

// "Frame.qzj:1::Bracket.qzk:2", as far as the path can be followed. Without an occurrence, the
// label of the copier's derive.
std::wstring GetOccurrenceLabel(const QoxOccurrencePtr& occurrence,
                                const ZmoRef<QoxDerivedCopier>& copier);

// Gives `target` the label of `source`, numbered if that is taken, unless it has it in some form.
void SyncBrowserLabels(const ZmoRef<QoxNode>& source, const ZmoRef<QoxNode>& target);

// The body's own label, or else one that says what it is. The body may be null.
std::wstring GetDefaultBodyLabel(const ZmoRef<QoxBody>& body);
// Labels `node` "body::derive", numbered if that is taken. Unless the collector asks for new
// labels, only a label of that form, and of another body, is replaced.
void SetDerivedBodyLabel(const ZmoRef<QoxBody>& source_body, const ZmoRef<QoxNode>& node,
                         const ZmoRef<QoxDerivedCollector>& collector);

}  // namespace QoxDerivedUtil
