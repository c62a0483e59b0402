#include "controls/NoteShapeCombo.h"

#include "controls/SurfacePicture.h"
#include "controls/logic/MusicPictures.h"
#include "controls/logic/NoteShapeList.h"
#include "platform/Surface.h"

namespace vantra {

namespace {

constexpr QSize kPicture(16, 20);

}  // namespace

NoteShapeCombo::NoteShapeCombo(QWidget* parent) : ComboBoxSuper(parent) {}

void NoteShapeCombo::FillShapes(int staffKind, int pitch, bool americanNames,
                                const std::array<int, 10>& gracenoteValues) {
    if (!NoteShapeList::NeedsRefill(m_shownKind, m_shownPitch, staffKind, pitch)) return;
    const auto entries = NoteShapeList::Entries(staffKind, pitch, americanNames, gracenoteValues);
    std::vector<QPixmap> pictures;
    for (const auto& entry : entries) {
        pictures.push_back(SurfacePicture::Render(kPicture, [&entry](Surface& surface) {
            MusicPictures::DrawNoteShape(surface, Rect(0, 0, kPicture.width(), kPicture.height()), entry.picture);
        }));
    }
    clear();
    SetImageList(std::move(pictures));
    SetColumnCount(1);
    SetColumnWidth(0, 40);
    for (size_t i = 0; i < entries.size(); ++i) {
        AddPictureItem(QString::fromStdString(entries[i].text), static_cast<int>(i), kPicture.height());
    }
    m_shownKind = staffKind;
    m_shownPitch = pitch;
}

}  // namespace vantra
