/*
 * Stores samples by number in a vector that grows on demand; lookups outside it return null.
 */
#include "playback/CSampleArray.h"

namespace vantra {

CSample* CSampleArray::GetAt(int number) const {
    if (number < 0 || number >= static_cast<int>(m_samples.size())) return nullptr;
    return m_samples[static_cast<std::size_t>(number)].get();
}

CSample* CSampleArray::GetLast() const { return m_samples.empty() ? nullptr : m_samples.back().get(); }

CSample* CSampleArray::SetAt(int number, std::unique_ptr<CSample> sample) {
    if (number < 0) return nullptr;
    // Setting number 7 on an array of 3 grows it to 8 entries and leaves entries 3 to 6 null;
    // replacing an entry deletes the sample it held.
    if (number >= static_cast<int>(m_samples.size())) m_samples.resize(static_cast<std::size_t>(number) + 1);
    m_samples[static_cast<std::size_t>(number)] = std::move(sample);
    return m_samples[static_cast<std::size_t>(number)].get();
}

}  // namespace vantra
