#include "platform/RegisteredMessages.h"

#include "platform/MessageBus.h"

namespace vantra::messages {
namespace {

MessageId IdOf(std::string_view name) {
    return MessageBus::RegisterName(name);
}

}  // namespace

// Each id is looked up once; the registry gives the same id to every caller.
MessageId UWM_PANEL_GROUPS_QUERY() {
    static const MessageId id = IdOf(kPanelGroupsQueryName);
    return id;
}
MessageId UWM_SPARE_1() {
    static const MessageId id = IdOf(kSpare1Name);
    return id;
}
MessageId UWM_STREAM_ADJUST() {
    static const MessageId id = IdOf(kStreamAdjustName);
    return id;
}
MessageId UWM_AUDITION_DONE() {
    static const MessageId id = IdOf(kAuditionDoneName);
    return id;
}
MessageId UWM_HELP_ID_QUERY() {
    static const MessageId id = IdOf(kHelpIdQueryName);
    return id;
}
MessageId UWM_SOUND_THREAD_DONE() {
    static const MessageId id = IdOf(kSoundThreadDoneName);
    return id;
}
MessageId UWM_SPARE_2() {
    static const MessageId id = IdOf(kSpare2Name);
    return id;
}
MessageId UWM_PANEL_GROUPS_REPORT() {
    static const MessageId id = IdOf(kPanelGroupsReportName);
    return id;
}
MessageId UWM_TIMESIG_LIST_CHANGED() {
    static const MessageId id = IdOf(kTimeSigListChangedName);
    return id;
}
MessageId UWM_INSTRUMENTS_CHANGED() {
    static const MessageId id = IdOf(kInstrumentsChangedName);
    return id;
}
MessageId UWM_PLAY_PROGRESS() {
    static const MessageId id = IdOf(kPlayProgressName);
    return id;
}
MessageId UWM_REREGISTER_SERVER() {
    static const MessageId id = IdOf(kReregisterServerName);
    return id;
}
MessageId UWM_INPLACE_FRAME() {
    static const MessageId id = IdOf(kInPlaceFrameName);
    return id;
}
MessageId IpcCtrlMsg() {
    static const MessageId id = IdOf(kIpcCtrlMsgName);
    return id;
}
MessageId DragListMsg() {
    static const MessageId id = IdOf(kDragListMsgName);
    return id;
}

void RegisterAllMessages() {
    for (MessageId (*accessor)() :
         {UWM_PANEL_GROUPS_QUERY, UWM_SPARE_1, UWM_STREAM_ADJUST, UWM_AUDITION_DONE, UWM_HELP_ID_QUERY,
          UWM_SOUND_THREAD_DONE, UWM_SPARE_2, UWM_PANEL_GROUPS_REPORT, UWM_TIMESIG_LIST_CHANGED,
          UWM_INSTRUMENTS_CHANGED, UWM_PLAY_PROGRESS, UWM_REREGISTER_SERVER, UWM_INPLACE_FRAME, IpcCtrlMsg,
          DragListMsg}) {
        accessor();
    }
}

}  // namespace vantra::messages
