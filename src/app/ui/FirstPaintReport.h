#pragma once

namespace vantra {

// For start-up and idle measurements (the benchmarks run the program this
// way): with VANTRA_REPORT_FIRST_PAINT set in the environment, the program
// writes "painted" and the CPU it has used by then (ms, all its threads) on
// a line of its standard output once its main window has been drawn (a
// splash screen before it does not count), and with the value "quit" it
// then ends. Without the variable nothing is installed.
class FirstPaintReport {
public:
    static void InstallIfAsked();
};

}  // namespace vantra
