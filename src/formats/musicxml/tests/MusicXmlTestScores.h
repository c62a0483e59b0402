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
std::unique_ptr<CVantraDoc> TuneWithTupletsAndTies();

}  // namespace vantra::musicxmltest
