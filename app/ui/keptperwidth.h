#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace mavix {

// What a widget works out for a width (a layout, a height), kept for the few widths a layout
// pass asks for again and again (minimum, preferred, the current one). While the widget is being
// resized more come, and past the limit they are all dropped at once. A short list, not a hash:
// a hash of a few entries reserves room for dozens, in each of a page's widgets.
template<typename T>
class KeptPerWidth
{
public:
    const T *find(int width) const
    {
        const auto found = std::find_if(m_kept.cbegin(), m_kept.cend(), [width](const auto &entry) {
            return entry.first == width;
        });
        return found == m_kept.cend() ? nullptr : &found->second;
    }
    // The value kept for the width, else make() kept for it.
    template<typename Make>
    T get(int width, Make make)
    {
        if (const T *known = find(width))
            return *known;
        if (m_kept.size() >= widthsKept)
            m_kept.clear();
        return m_kept.emplace_back(width, make()).second;
    }
    void clear() { m_kept.clear(); }

private:
    static constexpr std::size_t widthsKept = 8;
    std::vector<std::pair<int, T>> m_kept;
};

} // namespace mavix
