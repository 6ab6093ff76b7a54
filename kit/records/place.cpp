/*
 * Gives places their titles, JSON form and hash, and steps through the sidebar's order. Encoding
 * and decoding meet in one list of names indexed by the place's case. Stepping looks for the place
 * itself first; only when it is not in the order do the special rule for settings and plan, and
 * then the section ranks, decide where to land.
 */
#include "place.h"

#include "records/jsonreader.h"
#include "records/keyedjson.h"

#include <QHash>

namespace mavix {

namespace {

// Must stay in the order of Place::Case: toJson() turns a case into a position here, and decode()
// turns the position found back into a case.
const QStringList caseNames = {QStringLiteral("home"), QStringLiteral("view"),
                               QStringLiteral("settings"), QStringLiteral("plan")};
const QString payloadKey = QStringLiteral("_0");

// The sidebar section a place belongs to, in the sidebar's order.
int sectionRank(const Place &place)
{
    switch (place.which()) {
    case Place::Case::home:
        return 0;
    case Place::Case::settings:
    case Place::Case::plan:
        return 8;
    case Place::Case::view:
        break;
    }
    // Only view places get this far, so viewID() has a value.
    switch (place.viewID()->which()) {
    case ViewID::Case::everything:
    case ViewID::Case::recent:
    case ViewID::Case::viewed:
        return 0;
    case ViewID::Case::folder:
        return 1;
    case ViewID::Case::list:
        return 2;
    case ViewID::Case::kind:
        return 3;
    case ViewID::Case::topic:
        return 4;
    case ViewID::Case::site:
        return 5;
    case ViewID::Case::imported:
    case ViewID::Case::importFolder:
        return 6;
    case ViewID::Case::archived:
    case ViewID::Case::hidden:
    case ViewID::Case::trash:
        return 7;
    }
    return 8;
}

// index mod n, taken in 0..n-1.
qsizetype wrapped(qint64 index, qsizetype n)
{
    // The remainder takes the sign of index: with n = 5, -1 leaves -1 and becomes 4, the last
    // position.
    const qint64 r = index % n;
    return static_cast<qsizetype>(r < 0 ? r + n : r);
}

} // namespace

std::optional<ViewID> Place::viewID() const
{
    if (m_case != Case::view)
        return std::nullopt;
    return m_view;
}

std::optional<QString> Place::fixedTitle() const
{
    switch (m_case) {
    case Case::home:
        return QStringLiteral("Home");
    case Case::view:
        return m_view.fixedTitle();
    case Case::settings:
        return QStringLiteral("Settings");
    case Case::plan:
        return QStringLiteral("Plan");
    }
    return std::nullopt;
}

QJsonObject Place::toJson() const
{
    QJsonObject payload;
    // Only a view carries a payload; the other places write an empty object.
    if (m_case == Case::view)
        payload.insert(payloadKey, m_view.toJson());
    return QJsonObject {{caseNames.at(static_cast<qsizetype>(m_case)), payload}};
}

Place Place::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader outer(value, path);
    const qsizetype index = singleCaseIndex(outer, caseNames);
    const JsonReader payload = outer.object(caseNames.at(index));
    const auto found = static_cast<Case>(index);
    if (found == Case::view)
        return Place::view(
            ViewID::decode(payload.object().value(payloadKey), payload.pathOf(payloadKey)));
    return Place(found);
}

size_t qHash(const Place &place, size_t seed) noexcept
{
    // The view is mixed in only where it has meaning. Elsewhere it stays at its default, so equal
    // places still hash alike.
    if (place.which() == Place::Case::view)
        return qHashMulti(seed, static_cast<int>(place.which()), *place.viewID());
    return qHashMulti(seed, static_cast<int>(place.which()));
}

std::optional<Place> PlaceStepper::step(const Place &from, qint64 by, const QList<Place> &order)
{
    const qsizetype n = order.size();
    if (n == 0)
        return std::nullopt;

    // A folder inside an import has no entry of its own: step from the import's.
    Place anchor = from;
    if (const auto view = from.viewID(); view && view->which() == ViewID::Case::importFolder)
        anchor = Place::view(ViewID::imported(view->id()));

    // Reducing by before the addition keeps a huge step from overflowing. From position 3 of 5, a
    // step of 4 gives 7 and wraps to 2.
    if (const qsizetype i = order.indexOf(anchor); i >= 0)
        return order.at(wrapped(qint64(i) + by % n, n));

    // Counts from position 0: a step of 1 lands on position 1, and -1 on the last.
    if (anchor.which() == Place::Case::settings || anchor.which() == Place::Case::plan)
        return order.at(wrapped(by, n));

    // Not in the order: step out of the anchor's sidebar section.
    const int rank = sectionRank(anchor);
    // Stays n when no later section exists, so a forward step wraps to the first place and a
    // backward one lands on the last.
    qsizetype next = n;
    for (qsizetype j = 0; j < n; ++j) {
        // Taking the first higher rank relies on the order being sorted by section.
        if (sectionRank(order.at(j)) > rank) {
            next = j;
            break;
        }
    }
    // Only the sign of by counts here, and 0 goes backward. With ranks 0, 1, 3, 4 and an anchor of
    // rank 2, next is 2: forward gives position 2, backward position 1.
    return order.at(by > 0 ? wrapped(next, n) : wrapped(qint64(next) - 1, n));
}

} // namespace mavix
