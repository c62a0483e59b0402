#include "app/ui/ScoreDocument.h"

#include <filesystem>

#include "app/ui/FileDialogs.h"
#include "platform/Text.h"

namespace vantra {

ScoreDocument::ScoreDocument(const DocumentEnvironment& env) : m_doc(MakeServices(env)) {}

DocumentServices ScoreDocument::MakeServices(const DocumentEnvironment& env) {
    DocumentServices services;
    services.ui = env.ui;
    services.store = env.store;
    services.defaults = env.defaults;
    services.foreignFormats = env.foreignFormats;
    services.isCtrlDown = env.isCtrlDown;
    services.fileTypeNotice = env.fileTypeNotice;
    FileDialogs* dialogs = env.dialogs;
    // A Save to the document's own file keeps its type without asking; Save
    // As and Export ask for the type and the path.
    services.promptSave = [this, dialogs](std::string& path, int nonPipe, int noPath) {
        if (noPath == 0 && !path.empty()) return m_doc.GetSaveType();
        return PromptSave(dialogs, path, nonPipe);
    };
    auto changed = env.saveTypeChanged;
    if (changed) {
        services.saveTypeChanged = [this, changed](SaveType type, const std::string& path) {
            changed(*this, type, path);
        };
    }
    return services;
}

bool ScoreDocument::New(const std::string& title) {
    if (!m_doc.OnNewDocument()) return false;
    m_doc.SetTitle(title);
    return true;
}

bool ScoreDocument::Open(const std::string& path, std::string& error) {
    if (m_doc.OnOpenDocument(path)) return true;
    error = m_doc.LastError();
    return false;
}

bool ScoreDocument::WriteCopy(const std::string& path, std::string& error) {
    if (m_doc.OnSaveDocument(path)) return true;
    error = m_doc.LastError();
    return false;
}

std::string ScoreDocument::CopyExtension() const {
    for (const SaveChoice& choice : SaveChoices()) {
        if (choice.type == m_doc.GetSaveType()) return choice.extension;
    }
    return ".vt3";
}

const std::vector<ScoreDocument::SaveChoice>& ScoreDocument::SaveChoices() {
    static const std::vector<SaveChoice> choices = {
        {"Vantra3 Files (*.vt3)", SaveType::Current, ".vt3"},
        {"Vantra3 Files, earlier release (*.vt3)", SaveType::Previous, ".vt3"},
        {"Vantra2 Files (*.vtm)", SaveType::Legacy, ".vtm"},
        {"ABC Files (*.abc)", SaveType::Abc, ".abc"},
        {"MusicXML Files (*.xml)", SaveType::MusicXml, ".xml"},
    };
    return choices;
}

SaveType ScoreDocument::PromptSave(FileDialogs* dialogs, std::string& path, int nonPipe) {
    if (!dialogs) return SaveType::None;
    std::vector<std::string> filters;
    // The first type of the name's extension: a .vt3 name proposes the
    // current file version, never the earlier release.
    int index = -1;
    const std::string ext = text::ToLower(std::filesystem::path(path).extension().string());
    for (size_t i = 0; i < SaveChoices().size(); ++i) {
        filters.push_back(SaveChoices()[i].filter);
        if (ext == SaveChoices()[i].extension && index < 0) index = static_cast<int>(i);
    }
    if (index < 0) index = 0;
    if (nonPipe < 0) index = 4;  // Export proposes MusicXML
    // The dialog is named after the command that opened it.
    std::optional<std::string> chosen = dialogs->SaveFile(nonPipe < 0 ? "Export" : "Save As", filters, path, index);
    if (!chosen || index < 0 || index >= static_cast<int>(SaveChoices().size())) return SaveType::None;
    std::filesystem::path result(*chosen);
    // A name typed with the extension of another type the program writes
    // ("march.abc" with the native type listed) chooses that type, as
    // choosing it in the list does: the file is what its name says.
    const std::string typed = text::ToLower(result.extension().string());
    if (typed != SaveChoices()[static_cast<size_t>(index)].extension) {
        for (size_t i = 0; i < SaveChoices().size(); ++i) {
            if (typed == SaveChoices()[i].extension) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    const SaveChoice& choice = SaveChoices()[static_cast<size_t>(index)];
    if (!text::EqualsNoCase(result.extension().string(), choice.extension)) result += choice.extension;
    path = result.string();
    return choice.type;
}

}  // namespace vantra
