// libFuzzer target for the native archive (.vt3 and .vtm, gzip or plain):
// the bytes are opened as a file through the document's own open path, and
// a score that opens is laid out and drawn, then saved at every level and
// read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/SaveType.h"
#include "score/fuzz/LayOutAndDraw.h"

namespace {

const std::filesystem::path& InputPath() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vantra-fuzz-native-" + std::to_string(getpid()) + ".vt3");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vantra::RegisterScoreClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vantra::CVantraDoc doc;
    if (!doc.OnOpenDocument(InputPath())) return 0;
    vantra::fuzz::LayOutAndDraw(doc);
    for (vantra::SaveType type : {vantra::SaveType::Current, vantra::SaveType::Previous, vantra::SaveType::Legacy}) {
        vantra::CVantraDoc again;
        try {
            again.LoadNativeBytes(doc.SaveNativeBytes(type));
        } catch (const std::exception&) {
            continue;
        }
    }
    return 0;
}
