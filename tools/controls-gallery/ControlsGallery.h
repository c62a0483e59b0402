#pragma once

#include <memory>

#include "controls/ResizableBases.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CBar;
class CStaff;
class CVantraDoc;
class ListBoxEx;
class PreviewControl;

// One window holding every dialog control with sample content, for looking
// at them together and trying them by hand (the gallery program) and for the
// gallery test's picture.
class ControlsGallery : public ResizableDialog {
public:
    ControlsGallery();
    ~ControlsGallery() override;

    ListBoxEx* list = nullptr;
    PreviewControl* barPreview = nullptr;

private:
    // A bar of a pipe tune for the bar preview.
    struct Tune {
        Tune();
        ~Tune();
        std::unique_ptr<CStaff> staff;
        CBar* bar = nullptr;
    };

    FontSpec heading;
    FontSpec small;
    FontSpec category;
    FontSpec composer;
    Tune m_tune;
    std::unique_ptr<CVantraDoc> m_doc;  // expands the heading editor's field codes
    uint32_t m_barFlags;
};

}  // namespace vantra
