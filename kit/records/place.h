#pragma once

#include "records/viewid.h"

#include <QList>

#include <optional>

namespace mavix {

// Where the main window stands: the home page, one library view, the settings or the plan page.
class Place
{
public:
    // In declaration order; the position is part of the hash.
    enum class Case { home, view, settings, plan };

    // Home.
    Place() = default;

    static Place home() { return Place(Case::home); }
    static Place view(const ViewID &view) { return Place(Case::view, view); }
    static Place settings() { return Place(Case::settings); }
    static Place plan() { return Place(Case::plan); }
    // The Everything view, where a fresh window starts.
    static Place everything() { return view(ViewID::everything()); }

    Case which() const { return m_case; }
    // The view of a view place; nothing for the other places.
    std::optional<ViewID> viewID() const;

    // "Home", "Settings", "Plan", or the view's fixed title; nothing for views whose titles come
    // from the sidebar.
    std::optional<QString> fixedTitle() const;

    // The keyed JSON form: {"home": {}}, {"view": {"_0": <view's keyed form>}}.
    QJsonObject toJson() const;
    // Throws DecodingError; unless exactly one of "home", "view", "settings", "plan" is present
    // the problem is "Invalid number of keys found, expected one.".
    static Place decode(const QJsonValue &value, const QString &path = {});

    friend bool operator==(const Place &, const Place &) = default;

private:
    explicit Place(Case c, ViewID view = {})
        : m_case(c)
        , m_view(std::move(view))
    {
    }

    Case m_case = Case::home;
    ViewID m_view; // meaningful for Case::view only; left at its default otherwise
};

size_t qHash(const Place &place, size_t seed = 0) noexcept;

// Moves to the previous or next place in the sidebar's order (the previous/next list commands).
class PlaceStepper
{
public:
    PlaceStepper() = delete;

    // The place `by` steps from `from` in `order`, wrapping at both ends; nothing when the order
    // is empty. A folder of an import steps from its import. A place missing from the order steps
    // from its sidebar section: forward to the first place of a later section, backward to the
    // place just before it; settings and plan step as if they stood first.
    static std::optional<Place> step(const Place &from, qint64 by, const QList<Place> &order);
};

} // namespace mavix

template<>
struct std::hash<mavix::Place>
{
    size_t operator()(const mavix::Place &place) const noexcept { return mavix::qHash(place); }
};
