#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace mavix {

// The pieces of the home page that other libraries build (the insights and the account's
// billing card): each is made by a factory that the page calls with the parent the piece goes
// into, so Home links neither library. ShellPanes::homeSlots() (app/shell) fills every one; a
// factory left empty (as tests of the page alone leave them) leaves its place empty.
struct HomeSlots
{
    using Factory = std::function<QWidget *(QWidget *parent)>;
    using YearFactory = std::function<QWidget *(const QString &year, QWidget *parent)>;

    // The top bar's trailing end, before the Add button: how fresh the insights are.
    Factory insightsFresh;
    // In the column after the find row: the account's billing notice.
    Factory billingCard;
    // In the column after the features card: the library's insights (their links go through
    // the app model: open an item, go to a topic, site or list, open a year).
    Factory insights;
    // Last in the column: the insights' footnote.
    Factory insightsFootnote;
    // In place of the whole page (top bar included) while AppModel::homeYear names a year: made
    // for the first year, kept while homeYear holds one (it follows later years itself).
    YearFactory yearPage;
};

} // namespace mavix
