#pragma once

#include <memory>
#include <vector>

#include "playback/CSample.h"

namespace vantra {

// The samples one stream (or the score view) has loaded, by sample number;
// an entry is null until its sample is loaded. Owns the samples.
class CSampleArray {
public:
    CSample* GetAt(int number) const;
    // The sample with the highest number loaded, or null.
    CSample* GetLast() const;
    CSample* SetAt(int number, std::unique_ptr<CSample> sample);
    void DeleteAll() { m_samples.clear(); }

private:
    std::vector<std::unique_ptr<CSample>> m_samples;
};

}  // namespace vantra
