// The document windows: another window on the active score, the window of
// the next score, and closing one window of a document that has several.
#include <algorithm>

#include "app/ui/AppCommands.h"
#include "app/ui/AppDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VantraApp.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {

void VantraApp::AddWindowCommands() {
    m_commands.On(
        appcmd::kWindowNew,
        [this] {
            if (ChildFrame* frame = AddWindow(ActiveDocument())) m_frame->ActivateDocumentFrame(frame);
        },
        [this] { return Enabled(ActiveDocument() != nullptr && ActiveDocument()->Score() != nullptr); });
    m_commands.On(appcmd::kNextScoreWindow, [this] { ActivateNextScore(); }, [this] {
        const std::vector<AppDocument*> scores = ScoreDocuments();
        return Enabled(scores.size() > 1 && std::find(scores.begin(), scores.end(), ActiveDocument()) != scores.end());
    });
    m_commands.On(
        appcmd::kCloseWindow,
        [this] {
            if (ChildFrame* frame = m_frame->ActiveDocumentFrame()) CloseWindow(frame);
        },
        [this] { return Enabled(m_frame->ActiveDocumentFrame() != nullptr && !IsPlaying()); });
}

std::vector<AppDocument*> VantraApp::ScoreDocuments() const {
    std::vector<AppDocument*> scores;
    for (AppDocument* doc : Documents()) {
        if (doc->Score() != nullptr) scores.push_back(doc);
    }
    return scores;
}

// The scores in the order they were opened, the last followed by the first;
// the next score's first window comes up.
void VantraApp::ActivateNextScore() {
    const std::vector<AppDocument*> scores = ScoreDocuments();
    auto at = std::find(scores.begin(), scores.end(), ActiveDocument());
    if (scores.size() < 2 || at == scores.end()) return;
    AppDocument* next = ++at == scores.end() ? scores.front() : *at;
    m_frame->ActivateDocumentFrame(FrameOf(next));
}

// A document with other windows stays open: only this window goes (after
// a playback shown in it stops), and the others are numbered again.
bool VantraApp::CloseWindow(ChildFrame* frame) {
    AppDocument* doc = frame->Document();
    OpenDocument* open = FindOpen(doc);
    if (open == nullptr) return false;
    if (open->frames.size() < 2) return CloseDocument(doc);
    if (IsPlaying() && frame->ScoreView() != nullptr && frame->ScoreView() == m_playedView) StopPlayback();
    open->frames.erase(std::find(open->frames.begin(), open->frames.end(), frame));
    m_frame->ReleaseFrame(frame);
    delete frame;
    NumberWindows(open->frames);
    UpdateUi();
    return true;
}

}  // namespace vantra
