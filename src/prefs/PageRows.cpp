/*
 * Lays out page controls in grid rows and registers each with the page under its id and tip, so a
 * page needs one call per group.
 */
#include "prefs/PageRows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "controls/ResizableBases.h"

namespace vantra {

int AddFieldRows(ResizablePage& page, QGridLayout* grid, int row, std::initializer_list<PageField> fields, int span) {
    for (const PageField& field : fields) {
        auto* label = new QLabel(QString::fromUtf8(field.label), &page);
        label->setBuddy(field.control);
        grid->addWidget(label, row, 0);
        // The row advances only after the control is placed beside its label; an empty list
        // returns row unchanged.
        grid->addWidget(field.control, row++, 1, 1, span);
        page.AddControl(field.control, field.id, QString::fromUtf8(field.tip));
    }
    return row;
}

QCheckBox* AddCheckRow(ResizablePage& page, QGridLayout* grid, int row, int id, const char* label, const char* tip) {
    auto* check = new QCheckBox(QString::fromUtf8(label), &page);
    grid->addWidget(check, row, 0, 1, 2);
    page.AddControl(check, id, QString::fromUtf8(tip));
    return check;
}

}  // namespace vantra
