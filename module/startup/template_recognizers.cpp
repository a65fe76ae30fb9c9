/*
 * Hands one fixed set of recognizers to the priority manager and later takes the same set back,
 * with the objects kept as function-local statics.
 */
#include "module/startup/template_recognizers.h"

#include "module/features/feature_template/recognizers.h"
#include "module/features/taper/taper.h"

namespace {

using Recognizers = QoxTemplateExtractRecognizerPriorityMgr::Recognizers;

constexpr TvxTaperFeatureTypes kTapers{QoxTaperEdge::g_guid, QoxTaperShadow::g_guid};

// Built on first use, and destroyed when the module is unloaded.
Recognizers TheRecognizers() {
  // Being static, these keep their addresses from call to call. The returned list holds bare
  // pointers to them and owns nothing.
  static QoxPtnPatternRecognizer pattern;
  static QoxPtnMirrorMappingIndexRecognizer mirror_mapping_index;
  static QoxPtnGeometry3Recognizer geometry;
  static QoxPtnTaperVectRecognizer taper_vector(kTapers);
  static QoxPtnPatternPathRecognizer pattern_path;
  static QoxFtrStateRecognizer state(kTapers);
  static QoxFtrPatternRecognizer pattern_state;
  return {&pattern, &mirror_mapping_index, &geometry, &taper_vector, &pattern_path,
          &state,   &pattern_state};
}

}  // namespace

void AddTemplateExtractRecognizers() {
  QoxTemplateExtractRecognizerPriorityMgr::AddRecognizers(TheRecognizers());
}

void RemoveTemplateExtractRecognizers() {
  QoxTemplateExtractRecognizerPriorityMgr::RemoveRecognizers(TheRecognizers());
}
