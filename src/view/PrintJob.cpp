/*
 * Runs one print job on a PrintDevice. Run marks the document as printing, renames it for the job,
 * lays the view out for print and hands page drawing to PrintPages. It then restores the title,
 * the print state and the screen layout, on the normal path and on the exception path alike.
 */
#include "view/PrintJob.h"

#include <algorithm>

#include "platform/Text.h"
#include "score/document/CVantraDoc.h"
#include "score/document/PrintedTitle.h"
#include "view/CVantraView.h"

namespace vantra {

std::string PrintJob::JobTitle(const std::string& title) { return text::Replace(title, "* ", ""); }

PrintJob::Result PrintJob::Run(PrintInfo& info) {
    CVantraDoc& doc = m_view.GetDocument();
    const std::string title = doc.GetTitle();
    // A job run for the print preview keeps the preview's state.
    const bool preview = doc.m_printState == 1;
    // State 2 marks a real job and goes back to 0 afterwards; a preview's state 1 is left
    // untouched.
    if (!preview) doc.m_printState = 2;
    doc.SetTitle(JobTitle(title));
    Result result = Result::Failed;
    m_view.OnBeginPrinting(info, m_device.PrintableLogical());
    try {
        // The job (and a PDF's title) is named by the tune as printed, and a
        // PDF's author is its composer.
        m_device.SetAuthor(PrintedTitle::Composer(doc));
        if (m_device.StartDoc(PrintedTitle::Title(doc))) {
            result = PrintPages(info);
            if (result == Result::Printed) {
                m_device.EndDoc();
            } else {
                m_device.AbortDoc();
            }
        }
    } catch (...) {
        m_device.AbortDoc();
        m_view.OnEndPrinting();
        doc.SetTitle(title);
        if (!preview) doc.m_printState = 0;
        throw;
    }
    m_view.OnEndPrinting();
    doc.SetTitle(title);
    if (!preview) doc.m_printState = 0;
    return result;
}

PrintJob::Result PrintJob::PrintPages(PrintInfo& info) {
    // An empty page range prints nothing and still reports Printed.
    if (info.maxPage < info.minPage) return Result::Printed;
    const int from = std::clamp(info.fromPage, info.minPage, info.maxPage);
    const int to = std::clamp(info.toPage, info.minPage, info.maxPage);
    // A range from 5 to 2 runs backwards through pages 5, 4, 3 and 2, and stops at end 1.
    const int step = to >= from ? 1 : -1;
    int end = to == PrintInfo::kAllPages ? to : to + step;
    for (int page = from; page != end; page += step) {
        if (!m_device.ContinuePrinting()) return Result::Cancelled;
        m_device.ShowPage(page);
        info.currentPage = page;
        info.drawRect = m_device.PrintableLogical();
        if (!m_device.StartPage()) return Result::Failed;
        m_view.OnPrint(m_device.PageSurface(), info);
        // Running forwards, the end is taken again from info.maxPage as the view left it after
        // drawing a page.
        if (step > 0) end = info.maxPage + 1;
        if (!m_device.EndPage()) return Result::Failed;
        if (!m_device.ContinuePrinting()) return Result::Cancelled;
    }
    return Result::Printed;
}

}  // namespace vantra
