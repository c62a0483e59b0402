#pragma once

#include <string>
#include <vector>

namespace vantra {

// What the program was asked to do by its command line.
//
// The whole command line "/f" or "-f" (any case) starts the program with no
// document at all, not even the last project; "/Regserver" (also "-Regserver",
// any case) registers the file types with the desktop and ends. Otherwise the
// arguments that are not flags name files to open, each in its window, in
// the order given ("/" and letters only, or "-" and anything, is a flag;
// "/home/tune.vt3" is a file); flags the program does not know are ignored,
// so "/f tune.vt3" opens tune.vt3.
struct CommandLine {
    enum class Action {
        NewFile,     // nothing named: start as usual
        OpenFile,    // one file or more are named
        OpenNothing, // "/f" or "-f" alone
        Register,    // "/Regserver"
    };

    Action action = Action::NewFile;
    std::vector<std::string> files;  // the files named, in order
    bool showSplash = true;

    // args: the arguments after the program name.
    static CommandLine Parse(const std::vector<std::string>& args);
    // The arguments joined with single blanks, as the whole command line reads.
    static std::string Join(const std::vector<std::string>& args);
};

}  // namespace vantra
