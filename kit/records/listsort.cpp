/*
 * Links the sort orders to their raw texts and menu labels through one table, which is indexed to
 * go from value to text and searched to go from raw text to value. It also picks the order a view
 * starts in.
 */
#include "listsort.h"

#include "records/viewid.h"

namespace mavix {

namespace {

struct SortText
{
    ListSort::Value value;
    const char16_t *raw;
    const char16_t *label;
};

// Rows must keep the order of ListSort::Value, because textsOf() uses the enumerator as the index:
// savedAsc is 1 and reads the second row, "saved_asc".
constexpr std::array<SortText, 7> sortTexts = {{
    {ListSort::savedDesc, u"saved_desc", u"Saved at source, newest"},
    {ListSort::savedAsc, u"saved_asc", u"Saved at source, oldest"},
    {ListSort::addedDesc, u"added_desc", u"Added to Mavix, newest"},
    {ListSort::addedAsc, u"added_asc", u"Added to Mavix, oldest"},
    {ListSort::lastSaved, u"last_saved", u"Last saved again"},
    {ListSort::title, u"title", u"Title A\u2013Z"},
    {ListSort::opened, u"opened", u"Most opened"},
}};

const SortText &textsOf(ListSort::Value value)
{
    return sortTexts[static_cast<size_t>(value)];
}

} // namespace

std::optional<ListSort> ListSort::fromRaw(QStringView raw)
{
    for (const SortText &text : sortTexts) {
        if (raw == QStringView(text.raw))
            return ListSort(text.value);
    }
    return std::nullopt;
}

QString ListSort::raw() const
{
    return QString::fromUtf16(textsOf(m_value).raw);
}

QString ListSort::label() const
{
    return QString::fromUtf16(textsOf(m_value).label);
}

std::optional<ListSort> ListSort::defaultFor(const ViewID &view)
{
    switch (view.which()) {
    case ViewID::Case::recent:
        return ListSort(addedDesc);
    case ViewID::Case::viewed:
        return std::nullopt;
    default:
        return ListSort(savedDesc);
    }
}

size_t qHash(ListSort sort, size_t seed)
{
    // This calls the overload for QString. Equal sorts have equal raw texts, so they hash alike.
    return qHash(sort.raw(), seed);
}

} // namespace mavix
