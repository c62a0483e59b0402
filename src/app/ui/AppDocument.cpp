#include "app/ui/AppDocument.h"

namespace vantra {

void AppDocument::MarkTitleIfModified() {
    const std::string title = Title();
    if (IsModified() && title.find("* ") == std::string::npos) SetTitle("* " + title);
}

}  // namespace vantra
