#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Message.h"

namespace vantra {

class CVantraView;

// The program's registered messages: one name each, and an accessor that
// registers the name on first use and returns its id (the same id from any
// thread, for the life of the process). The names are internal to the
// program; only their distinctness matters.
namespace messages {

inline constexpr std::string_view kPanelGroupsQueryName = "Vantra3.PanelGroupsQuery";
inline constexpr std::string_view kSpare1Name = "Vantra3.Spare1";
inline constexpr std::string_view kStreamAdjustName = "Vantra3.StreamAdjust";
inline constexpr std::string_view kAuditionDoneName = "Vantra3.AuditionDone";
inline constexpr std::string_view kHelpIdQueryName = "Vantra3.HelpIdQuery";
inline constexpr std::string_view kSoundThreadDoneName = "Vantra3.SoundThreadDone";
inline constexpr std::string_view kSpare2Name = "Vantra3.Spare2";
inline constexpr std::string_view kPanelGroupsReportName = "Vantra3.PanelGroupsReport";
inline constexpr std::string_view kTimeSigListChangedName = "Vantra3.TimeSigListChanged";
inline constexpr std::string_view kInstrumentsChangedName = "Vantra3.InstrumentsChanged";
inline constexpr std::string_view kPlayProgressName = "Vantra3.PlayProgress";
inline constexpr std::string_view kReregisterServerName = "Vantra3.ReregisterServer";
inline constexpr std::string_view kInPlaceFrameName = "Vantra3.InPlaceFrame";
inline constexpr std::string_view kIpcCtrlMsgName = "ipc_CtrlMsg";
inline constexpr std::string_view kDragListMsgName = "commctrl_DragListMsg";

// Expanded-group bits answered to UWM_PANEL_GROUPS_QUERY and carried by
// UWM_PANEL_GROUPS_REPORT.
inline constexpr std::intptr_t kStaffGroupExpanded = 0x1;
inline constexpr std::intptr_t kBarGroupExpanded = 0x2;
inline constexpr std::intptr_t kNoteGroupExpanded = 0x4;

// Posted by an audio stream to the GUI thread: a PlayProgressNotice.
MessageId UWM_PLAY_PROGRESS();
// Sent to the shortcut pane's view and to the main window: answers the
// expanded-group bits.
MessageId UWM_PANEL_GROUPS_QUERY();
// Registered only; nothing sends or handles them.
MessageId UWM_SPARE_1();
MessageId UWM_SPARE_2();
// wParam: an amount the stream service adds to each stream's counter.
MessageId UWM_STREAM_ADJUST();
// Passed on to the active score view: its audition has ended.
MessageId UWM_AUDITION_DONE();
// wParam: a help context id; the result is the help id to open.
MessageId UWM_HELP_ID_QUERY();
// Posted by the sound thread when it stops (also when it failed to start);
// lParam: the score view the playback started from.
MessageId UWM_SOUND_THREAD_DONE();
// wParam: the expanded-group bits of the shortcut pane's view.
MessageId UWM_PANEL_GROUPS_REPORT();
// The time-signature list setting changed: panels rebuild their lists.
MessageId UWM_TIMESIG_LIST_CHANGED();
// The sample library changed; wParam: samples in the library (high word)
// and the current instrument (low word); lParam: -1.
MessageId UWM_INSTRUMENTS_CHANGED();
// Embedding-server messages; nothing on this platform sends them.
MessageId UWM_REREGISTER_SERVER();
MessageId UWM_INPLACE_FRAME();
// Sent by an in-place editor to its owner when editing ends.
MessageId IpcCtrlMsg();
// Drag notifications of the list box with in-place editing.
MessageId DragListMsg();

// Registers every name above in one fixed order, so the ids are the same
// from one run to the next. Called once at start-up; harmless to repeat.
void RegisterAllMessages();

}  // namespace messages

// The record carried by UWM_PLAY_PROGRESS. The message owns it; it is freed
// after the GUI thread handled the message, whether or not a view was
// updated. The view pointers only identify views: the receiver checks that
// a view is still open before it uses one.
struct PlayProgressNotice : MessagePayload {
    CVantraView* view = nullptr;          // the view whose notes sound now
    CVantraView* previousView = nullptr;  // the view that sounded before; may equal view or be null
    std::int32_t beat = 0;                // index of the beat now sounding
    bool isFinal = false;                 // the last notice of a playback
};

}  // namespace vantra
