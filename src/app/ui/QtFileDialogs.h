/*
 * Shows the program's open and save dialogs with Qt's file dialog, parented to the widget given at
 * construction; the filter index goes both ways, choosing the filter shown first and returning the
 * one chosen.
 */
#pragma once

#include "app/ui/FileDialogs.h"

class QWidget;

namespace vantra {

class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : m_parent(parent) {}
    std::vector<std::string> OpenFiles(const std::string& title, const std::vector<std::string>& filters,
                                       const std::string& folder, int& filterIndex) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::vector<std::string>& filters,
                                        const std::string& proposed, int& filterIndex) override;

private:
    QWidget* m_parent;
};

}  // namespace vantra
