#pragma once

#include <initializer_list>

class QCheckBox;
class QGridLayout;
class QWidget;

namespace vantra {

class ResizablePage;

// A control of a page with its label and its tip ("title\nbody").
struct PageField {
    QWidget* control;
    int id;
    const char* label;
    const char* tip;
};

// Puts each field in a row of the grid from row on, its label in column 0
// and its control over span columns; returns the next row.
int AddFieldRows(ResizablePage& page, QGridLayout* grid, int row, std::initializer_list<PageField> fields, int span = 1);
// A check box with its tip across the grid's first two columns.
QCheckBox* AddCheckRow(ResizablePage& page, QGridLayout* grid, int row, int id, const char* label, const char* tip);

}  // namespace vantra
