#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "score/document/CVantraDoc.h"

namespace vantra::musicxmltest {

// The scores built in code that the export tests write: one per feature
// the MusicXML export has to get right.
struct TestScore {
    std::string name;
    std::function<std::unique_ptr<CVantraDoc>()> make;
};

const std::vector<TestScore>& TestScores();

// Single scores, also used on their own.
std::unique_ptr<CVantraDoc> TuneWithRepeatsAndEndings();
// Endings open at their ends, as a bagpipe file gives them: a first time
// over three bars up to its repeat, a second time, and one running to the
// end of the next line.
std::unique_ptr<CVantraDoc> TuneWithEndingsOverSeveralBars();
std::unique_ptr<CVantraDoc> SecondEndingClosedByARepeat();
std::unique_ptr<CVantraDoc> EndingsInsideOneBar();
std::unique_ptr<CVantraDoc> EndingsFillingTheirOwnBars();
std::unique_ptr<CVantraDoc> PartRepeatedWithoutStartRepeat();
std::unique_ptr<CVantraDoc> EndingRunningOnOverALineEnd();
std::unique_ptr<CVantraDoc> EmptyBarAfterThePartsEnd();
std::unique_ptr<CVantraDoc> TuneWithTupletsAndTies();

}  // namespace vantra::musicxmltest
