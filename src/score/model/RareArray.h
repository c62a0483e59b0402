#pragma once

#include <array>
#include <cstddef>
#include <memory>

namespace vantra {

// A short array of values that most of its owners never set (the drawing's
// hit-testing rectangles of a note, which a score printed without a window
// never fills): held behind one pointer, so that an array never written
// costs the pointer alone. Unset, it reads as all zero. Writing through the
// non-const [] (or fill with a non-zero value) gives it its values.
template <class T, std::size_t N>
class RareArray {
public:
    RareArray() = default;
    RareArray(const RareArray& other) { *this = other; }
    RareArray(RareArray&&) noexcept = default;
    RareArray& operator=(const RareArray& other) {
        if (this == &other) return *this;
        if (!other.m_values) {
            m_values.reset();
        } else if (m_values) {
            *m_values = *other.m_values;
        } else {
            m_values = std::make_unique<std::array<T, N>>(*other.m_values);
        }
        return *this;
    }
    RareArray& operator=(RareArray&&) noexcept = default;

    static constexpr std::size_t size() { return N; }
    // Whether the values were ever set (an array set to zeros still holds them).
    bool HasValues() const { return m_values != nullptr; }

    const T& operator[](std::size_t i) const { return m_values ? (*m_values)[i] : Zeros()[i]; }
    T& operator[](std::size_t i) { return Values()[i]; }
    const T* begin() const { return m_values ? m_values->data() : Zeros().data(); }
    const T* end() const { return begin() + N; }

    // Sets every value; filling an unset array with zeros leaves it unset.
    void fill(const T& value) {
        if (m_values) {
            m_values->fill(value);
        } else if (!(value == T{})) {
            Values().fill(value);
        }
    }

    friend bool operator==(const RareArray& a, const RareArray& b) {
        for (std::size_t i = 0; i < N; ++i) {
            if (!(a[i] == b[i])) return false;
        }
        return true;
    }

private:
    std::array<T, N>& Values() {
        if (!m_values) m_values = std::make_unique<std::array<T, N>>();
        return *m_values;
    }
    static const std::array<T, N>& Zeros() {
        static const std::array<T, N> zeros{};
        return zeros;
    }

    std::unique_ptr<std::array<T, N>> m_values;
};

}  // namespace vantra
