#pragma once

#include "records/place.h"

#include <QString>

#include <optional>

namespace mavix {

// A line of the sidebar that the keyboard can stop on: a place to go to, a section header that
// opens and closes, or an action. Stops have no order.
class SidebarStop
{
public:
    // In declaration order; the position is part of the hash.
    enum class Case { place, toggle, action };

    static SidebarStop place(const Place &place) { return SidebarStop(Case::place, place, {}); }
    // The header line of the section with that key.
    static SidebarStop toggle(const QString &sectionKey)
    {
        return SidebarStop(Case::toggle, {}, sectionKey);
    }
    // A line that runs the action of that name.
    static SidebarStop action(const QString &name) { return SidebarStop(Case::action, {}, name); }

    Case which() const { return m_case; }
    // The place of a place stop; nothing for the others.
    std::optional<Place> placeValue() const
    {
        return m_case == Case::place ? std::optional<Place>(m_place) : std::nullopt;
    }
    // The section key of a toggle or the name of an action; empty for a place.
    QString text() const { return m_text; }

    friend bool operator==(const SidebarStop &, const SidebarStop &) = default;

private:
    SidebarStop(Case c, Place place, QString text)
        : m_case(c)
        , m_place(std::move(place))
        , m_text(std::move(text))
    {
    }

    Case m_case;
    Place m_place; // home unless a place stop
    QString m_text; // empty for a place stop
};

inline size_t qHash(const SidebarStop &stop, size_t seed = 0)
{
    seed = qHashMulti(seed, static_cast<int>(stop.which()));
    if (const auto place = stop.placeValue())
        return qHashMulti(seed, *place);
    return qHashMulti(seed, stop.text());
}

} // namespace mavix
