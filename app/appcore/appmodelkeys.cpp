// Single keys of the main window: the "g" prefix and its wait, the keys that work everywhere,
// the focused pane's keys and the keys that act on the current list or item.

#include "appcore/appmodel.h"

#include "appcore/itemcommands.h"
#include "state/listmodel.h"

#include <QPointer>

#include <algorithm>
#include <limits>

namespace mavix {

namespace {

// The places that "g" followed by a letter goes to.
std::optional<Place> goTarget(const QString &key)
{
    static const QHash<QString, Place> targets {
        {QStringLiteral("i"), Place::home()},
        {QStringLiteral("l"), Place::everything()},
        {QStringLiteral("r"), Place::view(ViewID::recent())},
        {QStringLiteral("v"), Place::view(ViewID::viewed())},
        {QStringLiteral("a"), Place::view(ViewID::archived())},
        {QStringLiteral("t"), Place::view(ViewID::trash())},
        {QStringLiteral("s"), Place::settings()},
    };
    const auto found = targets.constFind(key);
    return found == targets.cend() ? std::nullopt : std::optional(*found);
}

} // namespace

// What the pane and general keys act on, worked out once per key.
struct AppModel::KeyContext
{
    bool itemPageOpen = false;
    ListModel *list = nullptr; // the current view's list while no item page is open
    std::optional<ItemRef> item; // currentItem()
};

std::optional<int> AppModel::pagingStep(const QString &key, const PageMeasure &page)
{
    // Far enough past either end for any list; the moves stop at the ends.
    constexpr int toTheEnd = std::numeric_limits<int>::max() / 2;
    const auto pageOf = [&page](int direction) {
        return direction * std::max(1, page ? page(direction) : 1);
    };
    if (key == QLatin1String("pagedown"))
        return pageOf(1);
    if (key == QLatin1String("pageup"))
        return pageOf(-1);
    if (key == QLatin1String("end"))
        return toTheEnd;
    if (key == QLatin1String("home"))
        return -toTheEnd;
    return std::nullopt;
}

bool AppModel::handleKey(const QString &key)
{
    if (m_goPrefix)
        return handleGoPrefixKey(key);
    if (const std::optional<bool> global = handleGlobalKey(key))
        return *global;
    const KeyContext context = keyContext();
    if (const std::optional<bool> pane = handlePaneKey(key))
        return *pane;
    return handleGeneralKey(key, context);
}

// The key after "g" ends the wait whatever it is; only a place's letter is used. Another "g"
// starts the wait afresh.
bool AppModel::handleGoPrefixKey(const QString &key)
{
    if (key == QLatin1String("g")) {
        startGoPrefix();
        return true;
    }
    endGoPrefix();
    const std::optional<Place> target = goTarget(key);
    if (!target)
        return false;
    go(*target);
    return true;
}

std::optional<bool> AppModel::handleGlobalKey(const QString &key)
{
    if (key == QLatin1String("/"))
        findInCurrentList(false);
    else if (key == QLatin1String("c"))
        m_presentation->setSaveDraft(SaveDraft::make());
    else if (key == QLatin1String("["))
        stepPlace(-1);
    else if (key == QLatin1String("]"))
        stepPlace(1);
    else if (key == QLatin1String("?"))
        m_presentation->setShowKeys(true);
    else if (key == QLatin1String("g"))
        startGoPrefix();
    else
        return std::nullopt;
    return true;
}

void AppModel::endGoPrefix()
{
    setGoPrefix(false);
    if (m_goPrefixTimer)
        m_goPrefixTimer->request_stop();
}

void AppModel::startGoPrefix()
{
    setGoPrefix(true);
    if (m_goPrefixTimer)
        m_goPrefixTimer->request_stop();
    m_goPrefixTimer.emplace();
    endGoPrefixAfterWait(*m_goPrefixTimer);
}

// Ends the wait for the second key unless a key or a newer "g" stopped the timer first.
QCoro::Task<> AppModel::endGoPrefixAfterWait(std::stop_source timer)
{
    const QPointer<AppModel> self(this);
    const std::shared_ptr<Clock> clock = m_clock;
    // The model's end wakes the sleep too.
    const std::stop_callback endWithModel(life(), [timer]() mutable { timer.request_stop(); });
    co_await clock->sleep(goPrefixWait, timer.get_token());
    if (!self || timer.stop_requested())
        co_return;
    setGoPrefix(false);
}

bool AppModel::itemPageOpen() const
{
    return m_openItem || !m_itemPath.isEmpty();
}

AppModel::KeyContext AppModel::keyContext()
{
    KeyContext context;
    context.itemPageOpen = itemPageOpen();
    if (!context.itemPageOpen)
        if (const std::optional<ViewID> view = currentView())
            context.list = &list(*view);
    context.item = currentItem();
    return context;
}

std::optional<bool> AppModel::handlePaneKey(const QString &key)
{
    switch (m_pane) {
    case Pane::sidebar:
        return handleSidebarKey(key);
    case Pane::item:
        return handleItemPaneKey(key);
    case Pane::list:
    case Pane::preview:
        break;
    }
    if (itemPageOpen())
        return std::nullopt;

    if (m_pane == Pane::preview) {
        if (key == QLatin1String("left") || key == QLatin1String("escape")) {
            setPane(Pane::list);
            return true;
        }
        if (key == QLatin1String("down") || key == QLatin1String("up")) {
            requestPreviewScroll(key == QLatin1String("down") ? 1 : -1);
            return true;
        }
        return std::nullopt;
    }

    if (key == QLatin1String("left")) {
        m_layout->setSidebarOpen(true);
        setPane(Pane::sidebar);
        return true;
    }
    if (key == QLatin1String("right") && m_layout->previewShown()) {
        setPane(Pane::preview);
        return true;
    }
    return std::nullopt;
}

// The page swallows its keys also when they change nothing (an archived item's "e").
std::optional<bool> AppModel::handleItemPaneKey(const QString &key)
{
    if (key == QLatin1String("escape")) {
        goBack();
        return true;
    }
    static const QStringList pageKeys {QStringLiteral("o"), QStringLiteral("r"),
                                       QStringLiteral("e"), QStringLiteral("u")};
    if (!pageKeys.contains(key))
        return std::nullopt;
    const ItemCommand *command = ItemCommands::forKey(key);
    if (const std::optional<ItemRef> item = currentItem();
        command && item && command->offers(*item))
        command->run(*this, *item);
    return true;
}

bool AppModel::handleGeneralKey(const QString &key, const KeyContext &context)
{
    if (const std::optional<bool> onList = handleListKey(key, context))
        return *onList;
    return handleItemKey(key, context).value_or(false);
}

// Keys on the shown list and the layout around it; none for a key that is not one of them.
std::optional<bool> AppModel::handleListKey(const QString &key, const KeyContext &context)
{
    const bool down = key == QLatin1String("j") || key == QLatin1String("down");
    if (down || key == QLatin1String("k") || key == QLatin1String("up")) {
        if (!context.list || context.list->rows().isEmpty())
            return false;
        moveSelection(*context.list, down ? 1 : -1);
        return true;
    }
    if (const std::optional<int> step = pagingStep(key, listPage); step && m_pane == Pane::list) {
        if (!context.list || context.list->rows().isEmpty())
            return false;
        moveSelection(*context.list, *step);
        // At the last loaded row End asks for the next page, as scrolling to the bottom does.
        if (key == QLatin1String("end") && context.list->hasMore())
            (void)context.list->loadMore();
        return true;
    }
    if (key == QLatin1String("escape"))
        return closeNearest(context);
    if (key == QLatin1String("p") || key == QLatin1String("f")) {
        const std::optional<ViewID> view = currentView();
        if (!view)
            return false;
        // The list exists afterwards whatever the outcome, as the pane showing it expects.
        list(*view);
        if (context.itemPageOpen)
            return false;
        if (key == QLatin1String("p"))
            m_layout->setShowPreview(!m_layout->showPreview());
        else
            requestListFilterFocus();
        return true;
    }
    return std::nullopt;
}

// Escape closes the item page, else the year page, else clears the list's filter.
bool AppModel::closeNearest(const KeyContext &context)
{
    if (context.itemPageOpen) {
        goBack();
        return true;
    }
    if (m_homeYear) {
        setHomeYear(std::nullopt);
        return true;
    }
    if (const std::optional<ViewID> view = currentView()) {
        ListModel &shown = list(*view);
        if (!shown.filter().isEmpty()) {
            shown.setFilter(QString());
            return true;
        }
    }
    return false;
}

// Keys on the current item (the pointed item for "a"), from the item commands' table; none for
// a key that is not one of them.
std::optional<bool> AppModel::handleItemKey(const QString &key, const KeyContext &context)
{
    const ItemCommand *command = ItemCommands::forKey(key);
    if (!command)
        return std::nullopt;
    if (command->id == QLatin1String("folder"))
        return pickFolderByKey();
    const std::optional<ItemRef> &item = context.item;
    if (!item || !command->offers(*item))
        return false;
    if (command->id == QLatin1String("open") && context.itemPageOpen)
        return false;
    command->run(*this, *item);
    return true;
}

// "a" files the pointed item, unless something else has the user's attention: typing, anything
// presented, or a row menu about to be.
bool AppModel::pickFolderByKey()
{
    const bool inTheWay
        = !m_typingSources.isEmpty() || m_presentation->menuFor() || m_presentation->over().any();
    if (inTheWay)
        return false;
    const std::optional<ItemRef> pointed = pointedItem();
    if (!pointed)
        return false;
    m_presentation->setFolderPickerFor(pointed);
    return true;
}

void AppModel::moveSelection(ListModel &list, int step)
{
    hoveredRow.reset();
    list.move(step);
}

} // namespace mavix
