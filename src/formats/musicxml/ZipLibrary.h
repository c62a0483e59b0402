#pragma once

#include <zip.h>

#include <string>

namespace vantra {

// The functions of libzip that reading a compressed MusicXML file needs.
// libzip (and the cryptography library it brings for encrypted archives)
// is loaded when the first such file is read, not when a program starts:
// it costs every start of the program and of the renderer several
// milliseconds of loading that most of them never use.
#define VANTRA_ZIP_FUNCTIONS(X) \
    X(zip_discard)              \
    X(zip_error_fini)           \
    X(zip_error_init)           \
    X(zip_error_strerror)       \
    X(zip_fclose)               \
    X(zip_file_strerror)        \
    X(zip_fopen_index)          \
    X(zip_fread)                \
    X(zip_get_name)             \
    X(zip_get_num_entries)      \
    X(zip_name_locate)          \
    X(zip_open_from_source)     \
    X(zip_source_buffer_create) \
    X(zip_source_free)          \
    X(zip_stat_index)           \
    X(zip_stat_init)            \
    X(zip_strerror)

struct ZipLibrary {
#define VANTRA_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
    VANTRA_ZIP_FUNCTIONS(VANTRA_ZIP_MEMBER)
#undef VANTRA_ZIP_MEMBER

    // libzip's functions, loaded on the first call; null, with error saying
    // why, when the library cannot be loaded.
    static const ZipLibrary* Get(std::string& error);
};

}  // namespace vantra
