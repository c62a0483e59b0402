#pragma once

// The services a document opens files with when nothing has been set up:
// the program's built-in settings, the default gracenote lengths and the
// readers of the other programs' formats (as vantra3-render has them).

#include "formats/common/ForeignFormatDispatcher.h"
#include "score/document/DocumentDefaults.h"
#include "score/document/DocumentServices.h"
#include "settings/ConfigSettingsTable.h"
#include "settings/TableSettingsReader.h"

namespace vantra::testing {

struct BuiltInDocumentServices {
    BuiltInDocumentServices() : reader(settings), defaults(DocumentDefaults::FromSettings(reader)) {
        services.foreignFormats = &formats;
        services.defaults = &defaults;
    }
    BuiltInDocumentServices(const BuiltInDocumentServices&) = delete;
    BuiltInDocumentServices& operator=(const BuiltInDocumentServices&) = delete;

    ForeignFormatDispatcher formats{{40, 30, 35, 40, 45, 50, 55, 60, 80, 100}};
    ConfigSettingsTable settings;
    TableSettingsReader reader;
    DocumentDefaults defaults;
    DocumentServices services;
};

}  // namespace vantra::testing
