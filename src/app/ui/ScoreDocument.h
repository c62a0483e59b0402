#pragma once

#include <memory>

#include "app/ui/AppDocument.h"
#include "app/ui/DocumentEnvironment.h"
#include "score/document/CVantraDoc.h"

namespace vantra {

// A score document: the score library's CVantraDoc with the application's
// dialogs, messages and settings as its services.
class ScoreDocument : public AppDocument {
public:
    explicit ScoreDocument(const DocumentEnvironment& env);

    DocumentKind Kind() const override { return DocumentKind::Score; }
    std::string PathName() const override { return m_doc.GetPathName(); }
    std::string Title() const override { return m_doc.GetTitle(); }
    void SetTitle(const std::string& title) override { m_doc.SetTitle(title); }
    bool IsModified() const override { return m_doc.IsModified(); }
    void SetModified(bool modified) override { m_doc.SetModifiedFlag(modified); }

    // A new empty score titled title.
    bool New(const std::string& title);
    bool Open(const std::string& path, std::string& error) override;
    bool SaveModified() override { return m_doc.SaveModified(); }
    bool DoFileSave() override { return m_doc.DoFileSave(); }
    bool DoSaveAs() override { return m_doc.DoSave(std::nullopt, true); }
    bool WriteCopy(const std::string& path, std::string& error) override;
    std::string CopyExtension() const override;
    int PrintState() const override { return m_doc.m_printState; }
    CVantraDoc* Score() override { return &m_doc; }

    // The save types offered by the save dialog, in its filter order.
    struct SaveChoice {
        const char* filter;
        SaveType type;
        const char* extension;
    };
    static const std::vector<SaveChoice>& SaveChoices();
    // The save dialog: type and path (the extension of the chosen type is
    // put on the path). None when cancelled.
    static SaveType PromptSave(FileDialogs* dialogs, std::string& path, int nonPipe);

private:
    DocumentServices MakeServices(const DocumentEnvironment& env);

    CVantraDoc m_doc;
};

}  // namespace vantra
