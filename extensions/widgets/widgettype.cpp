/*
 * Holds the fixed table of widgets and builds the links they carry. Ids are looked up in the table
 * by widgetType(), and each link is put together by DeepLink, so no link text is written here.
 */
#include "widgets/widgettype.h"

#include "records/deeplink.h"

namespace mavix {

namespace {

const QString recentName = QStringLiteral("Recently added");

} // namespace

const QList<WidgetType> &allWidgets()
{
    // Filled by position, so the values must follow the order of WidgetType's fields. The table's
    // order also decides which window WidgetsController::show() opens first within each pass, and
    // so which gets the first free place.
    static const QList<WidgetType> widgets {
        {WidgetKind::recentSmall, QStringLiteral("recent-small"), recentName,
         QStringLiteral("Recently added (small)"), QSize(170, 170), 3, false, false},
        {WidgetKind::recentMedium, QStringLiteral("recent-medium"), recentName,
         QStringLiteral("Recently added (medium)"), QSize(364, 170), 3, true, true},
        {WidgetKind::recentLarge, QStringLiteral("recent-large"), recentName,
         QStringLiteral("Recently added (large)"), QSize(364, 382), 7, true, true},
        {WidgetKind::search, QStringLiteral("search"), QStringLiteral("Search Mavix"),
         QStringLiteral("Search Mavix"), QSize(170, 170), 0, false, false},
    };
    return widgets;
}

// Compares ids exactly, case included, and returns a copy; an empty result marks an id that names
// no widget.
std::optional<WidgetType> widgetType(const QString &id)
{
    for (const WidgetType &type : allWidgets()) {
        if (type.id == id)
            return type;
    }
    return std::nullopt;
}

QUrl WidgetType::widgetURL() const
{
    return isRecent() ? WidgetLinks::recentlyAdded() : WidgetLinks::find();
}

namespace WidgetLinks {

QUrl recentlyAdded()
{
    return DeepLink(Place::view(ViewID::recent())).url();
}

QUrl find()
{
    return DeepLink(DeepLink::Search {QString(), std::nullopt, false}).url();
}

QUrl newSave()
{
    return DeepLink(DeepLink::Save {std::nullopt, false}).url();
}

QUrl saveClipboard()
{
    // Differs from newSave() only in the last value.
    return DeepLink(DeepLink::Save {std::nullopt, true}).url();
}

QUrl item(const QString &id)
{
    return DeepLink(DeepLink::Item {id}).url();
}

} // namespace WidgetLinks

} // namespace mavix
