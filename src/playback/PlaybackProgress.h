#pragma once

#include "platform/RegisteredMessages.h"

namespace vantra {

class CNote;

// The progress notice a stream posts: the fields every receiver reads, and
// the note now sounding as the score view knows it (a note of the edited
// score, never dereferenced by playback; null to clear the highlight). The
// receiver checks that the view is still open before it uses either.
struct PlaybackProgress : PlayProgressNotice {
    const CNote* note = nullptr;
};

}  // namespace vantra
