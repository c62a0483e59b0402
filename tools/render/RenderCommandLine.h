#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "RenderArguments.h"

namespace vantra::render {

// Whether the extension names an output the build can write; an output it
// cannot is reported on stderr.
bool IsSupported(const std::string& ext);
bool CheckOutputs(const std::vector<std::filesystem::path>& outputs);

// Whether every file can be written: a write-protected one, or one that is
// not a regular file (a FIFO, a device, a link to one), is named on stderr
// with the cause.
bool CheckWritable(const std::vector<std::filesystem::path>& files);

// Whether input can be read as a score: a regular file of a size the program
// reads (a folder, a FIFO or a device is refused without being read). Says
// why not on stderr, naming the file.
bool CheckInput(const std::filesystem::path& input);

// The output of input in the batch form: its stem with the new extension, in
// the output folder or beside the input. Two inputs of one stem would
// overwrite each other; the later ones get " (2)", " (3)"...
std::filesystem::path BatchOutput(const std::filesystem::path& input, const Arguments& args,
                                  std::set<std::filesystem::path>& taken);

// Renders one input to one output; false when it failed (after saying why
// on stderr). pages gets the number of pages written, if any.
using RenderOne = std::function<bool(const std::filesystem::path& input, const std::filesystem::path& output,
                                     int& pages)>;

// The batch form: every input through render, with progress on a terminal
// and a summary line; the exit status.
int RunBatch(const Arguments& args, const RenderOne& render);

}  // namespace vantra::render
