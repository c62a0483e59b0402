#pragma once

#include <QObject>

namespace vantra {

// For start-up and idle measurements (the benchmarks run the program this
// way): with VANTRA_REPORT_FIRST_PAINT set in the environment, the program
// writes "painted" on a line of its standard output once its first window
// has been drawn, and with the value "quit" it then ends. Without the
// variable nothing is installed.
class FirstPaintReport : public QObject {
public:
    static void InstallIfAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintReport(bool quit);
    void Report();

    bool m_quit;
    bool m_seen = false;
};

}  // namespace vantra
