#include "app/ui/AppDocument.h"

#include "platform/Text.h"

namespace vantra {

void AppDocument::MarkTitleIfModified() {
    const std::string title = Title();
    if (IsModified() && title.find("* ") == std::string::npos) SetTitle("* " + title);
}

void AppDocument::DropModifiedMark() { SetTitle(text::Replace(Title(), "* ", "")); }

}  // namespace vantra
