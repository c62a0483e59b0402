#pragma once

#include "app/ui/AppDocument.h"
#include "app/ui/DocumentEnvironment.h"
#include "collection/CCollectionDoc.h"

namespace vantra {

// A music collection (.col) document: the collection library's
// CCollectionDoc with the application's dialogs and messages.
class CollectionDocument : public AppDocument {
public:
    explicit CollectionDocument(const DocumentEnvironment& env);

    DocumentKind Kind() const override { return DocumentKind::Collection; }
    std::string PathName() const override { return m_doc.GetPathName().string(); }
    std::string Title() const override { return m_doc.GetTitle(); }
    void SetTitle(const std::string& title) override { m_doc.SetTitle(title); }
    bool IsModified() const override { return m_doc.IsModified(); }
    void SetModified(bool modified) override { m_doc.SetModifiedFlag(modified); }

    void New(const std::string& title) { m_doc.SetTitle(title); }
    bool Open(const std::string& path, std::string& error) override;
    bool SaveModified() override;
    bool DoFileSave() override;
    bool DoSaveAs() override;
    bool WriteCopy(const std::string& path, std::string& error) override;
    std::string CopyExtension() const override { return ".col"; }
    CCollectionDoc* Collection() override { return &m_doc; }
    // Import and Export of tab-delimited text, with the file dialogs; a
    // failure is told to the user.
    bool DoImport();
    bool DoExport();

private:
    ColFileChooser Chooser() const;
    bool Report(bool ok, const std::string& error);

    DocumentEnvironment m_env;
    CCollectionDoc m_doc;
};

}  // namespace vantra
