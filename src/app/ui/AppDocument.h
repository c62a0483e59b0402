#pragma once

#include <string>

#include "app/DocumentTypes.h"
#include "platform/Point.h"

namespace vantra {

class CVantraDoc;
class CCollectionDoc;

// One open document as the application's windows see it, whatever its kind:
// a score or a music collection.
class AppDocument {
public:
    virtual ~AppDocument() = default;

    virtual DocumentKind Kind() const = 0;
    // The template the document belongs to (changes when a save changes the
    // score's file type).
    const DocumentTemplateInfo& Template() const { return *m_template; }
    void SetTemplate(const DocumentTemplateInfo& info) { m_template = &info; }

    virtual std::string PathName() const = 0;
    virtual std::string Title() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;

    // Reads the file; on failure error says why (naming the file).
    virtual bool Open(const std::string& path, std::string& error) = 0;
    // Asks to save when modified: false when the user cancelled or the save failed.
    virtual bool SaveModified() = 0;
    // Save (Save As for a document that cannot be written where it came from).
    virtual bool DoFileSave() = 0;
    virtual bool DoSaveAs() = 0;
    // Writes the document as it is now to another file, in the format its
    // Save writes (extension: that format's, with its dot); the document,
    // its own file and its modified state stay as they are. On failure error
    // says why, naming the file.
    virtual bool WriteCopy(const std::string& path, std::string& error) = 0;
    virtual std::string CopyExtension() const = 0;
    // 0 unless the document is being printed (2) or previewed (1).
    virtual int PrintState() const { return 0; }

    virtual CVantraDoc* Score() { return nullptr; }
    virtual CCollectionDoc* Collection() { return nullptr; }

    // The "* " mark of a modified document's title: added while modified,
    // dropped once the document is saved or marked unchanged.
    void MarkTitleIfModified();
    void DropModifiedMark();

private:
    const DocumentTemplateInfo* m_template = &DocumentTypes::Templates().front();
};

}  // namespace vantra
