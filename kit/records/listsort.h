#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace mavix {

class ViewID;

// The seven orders a library list can be shown in. raw() is what the browse query sends as
// its sort and what the list saves as the user's choice; label() fills the sort menu.
class ListSort
{
public:
    // In declaration order, which is also the menu's order.
    enum Value {
        savedDesc, // "saved_desc": saved at source, newest first
        savedAsc, // "saved_asc"
        addedDesc, // "added_desc": added to Mavix, newest first
        addedAsc, // "added_asc"
        lastSaved, // "last_saved": last saved again
        title, // "title": A to Z
        opened, // "opened": most opened
    };

    constexpr ListSort(Value value)
        : m_value(value)
    {
    }

    constexpr Value value() const { return m_value; }

    // The order whose raw text is exactly this text; none otherwise.
    static std::optional<ListSort> fromRaw(QStringView raw);
    QString raw() const;
    QString id() const { return raw(); }
    QString label() const;
    // True for the orders whose rows are grouped under date headings.
    bool isDated() const { return m_value != title && m_value != opened; }

    static constexpr std::array<Value, 7> allCases()
    {
        return {savedDesc, savedAsc, addedDesc, addedAsc, lastSaved, title, opened};
    }

    // The order a view starts in: addedDesc for Recently added, none for Recently viewed (the
    // service's own order), savedDesc for every other view.
    static std::optional<ListSort> defaultFor(const ViewID &view);

    friend constexpr bool operator==(ListSort, ListSort) = default;

private:
    Value m_value;
};

// Hashed by the raw text, as the sort is known outside the program.
size_t qHash(ListSort sort, size_t seed = 0);

} // namespace mavix
