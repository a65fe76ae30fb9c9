// The module's recognizers for template extraction, handed to the host's priority manager when the
// module is attached and taken back when it is detached.
#pragma once

void AddTemplateExtractRecognizers();
// Builds any that are not built yet, so that it hands back the same objects in every case.
void RemoveTemplateExtractRecognizers();
