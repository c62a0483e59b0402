#include "app/ui/CollectionDocument.h"

#include "app/SaveProposal.h"
#include "app/ui/FileDialogs.h"
#include "platform/SettingsStore.h"
#include "platform/UiServices.h"

namespace vantra {

CollectionDocument::CollectionDocument(const DocumentEnvironment& env) : m_env(env) {
    m_doc.SetSettingsStore(env.store);
}

ColFileChooser CollectionDocument::Chooser() const {
    FileDialogs* dialogs = m_env.dialogs;
    // A collection never saved is proposed by its title in the folder used
    // last, as a score is, rather than in the home folder.
    std::string lastFolder;
    if (m_env.store != nullptr) {
        lastFolder = m_env.store->GetString("Settings", "SaveDir")
                         .value_or(m_env.store->GetString("Settings", "OpenDir").value_or(""));
    }
    return [dialogs, lastFolder](ColSaveMode mode, const std::string& given) -> std::optional<std::filesystem::path> {
        if (!dialogs) return std::nullopt;
        const std::string proposed = given.empty() ? given : SaveProposal::InFolder(given, lastFolder);
        const bool text = mode == kColExport || mode == kColImport;
        int index = 0;
        const std::vector<std::string> filters = {text ? "Text Files (*.txt)" : "Collection Files (*.col)"};
        if (mode == kColImport) {
            std::vector<std::string> files = dialogs->OpenFiles("Import", filters, proposed, index);
            if (files.empty()) return std::nullopt;
            return std::filesystem::path(files.front());
        }
        std::optional<std::string> chosen = dialogs->SaveFile(text ? "Export" : "Save As", filters, proposed, index);
        if (!chosen) return std::nullopt;
        return std::filesystem::path(*chosen);
    };
}

bool CollectionDocument::Report(bool ok, const std::string& error) {
    if (!ok && !error.empty() && m_env.ui) m_env.ui->MessageBox(error, MB_OK | MB_ICONERROR);
    return ok;
}

bool CollectionDocument::Open(const std::string& path, std::string& error) {
    return m_doc.OnOpenDocument(path, &error);
}

bool CollectionDocument::SaveModified() {
    if (!m_env.ui) return !m_doc.IsModified();
    return m_doc.SaveModified(*m_env.ui, Chooser());
}

bool CollectionDocument::DoFileSave() {
    std::string error;
    return Report(m_doc.DoFileSave(Chooser(), &error), error);
}

bool CollectionDocument::DoSaveAs() {
    std::string error;
    return Report(m_doc.DoSave("", true, Chooser(), &error), error);
}

bool CollectionDocument::WriteCopy(const std::string& path, std::string& error) {
    if (!m_doc.IsCollectionMode()) {
        error = "The keyboard map shown in " + m_doc.GetTitle() + " is not a file that can be written.";
        return false;
    }
    std::vector<std::string> lines = m_doc.Model().RecordsToLines(false);
    try {
        m_doc.StoreCollectionFile(path, lines);
        return true;
    } catch (const std::exception& e) {
        error = "Cannot write " + path + ": " + e.what();
    }
    return false;
}

bool CollectionDocument::DoImport() {
    std::string error;
    return Report(m_doc.Import(Chooser(), &error), error);
}

bool CollectionDocument::DoExport() {
    std::string error;
    return Report(m_doc.Export(Chooser(), &error), error);
}

}  // namespace vantra
