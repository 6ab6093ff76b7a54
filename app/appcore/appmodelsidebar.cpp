// The sidebar's side of the app model: its lines, running them, and its keys.

#include "appcore/appmodel.h"

#include "appcore/sidebarlines.h"
#include "appcore/sidebarstate.h"
#include "state/sidebarcursor.h"

namespace mavix {

QList<SidebarItem> AppModel::sidebarItems() const
{
    const SidebarState &state = *m_sidebarState;
    return SidebarLines::items(
        {m_sidebar,
         m_folders,
         m_place,
         {state.open(), state.shut(), state.showMore(), state.showAllTopics(), state.filter()}});
}

// A place stop must carry a place, since placeValue() is dereferenced unchecked; toggle and action
// stops are told apart by their text, and an unknown action does nothing.
void AppModel::activateSidebarStop(const SidebarStop &stop)
{
    switch (stop.which()) {
    case SidebarStop::Case::place:
        selectSidebarPlace(*stop.placeValue());
        return;
    case SidebarStop::Case::toggle:
        m_sidebarState->toggle(stop.text());
        return;
    case SidebarStop::Case::action:
        if (stop.text() == QLatin1String("keys"))
            m_presentation->setShowKeys(true);
        else if (stop.text() == QLatin1String("newfolder"))
            m_presentation->setNamingFolder(true);
        return;
    }
}

// The cursor is synced after go(), so the next arrow key starts from the chosen place.
void AppModel::selectSidebarPlace(const Place &place)
{
    go(place);
    sidebarCursor().syncTo(place);
    setPane(Pane::list);
    emit textEditingEnded();
    clearTyping();
}

// Returns true when the key is used up here, and no value when the caller should go on handling
// it.
std::optional<bool> AppModel::handleSidebarKey(const QString &key)
{
    SidebarCursor &cursor = sidebarCursor();
    SidebarState &state = *m_sidebarState;
    std::optional<QString> caretKey;
    // Set only when the cursor rests on a stop with a caret; space, right and left fold by it.
    if (const std::optional<SidebarStop> stop = cursor.cursor()) {
        const auto found = state.carets.constFind(*stop);
        if (found != state.carets.constEnd())
            caretKey = *found;
    }
    // Commits the cursor's place at once, or runs its toggle or action; a place, or no stop
    // when `leaveWithoutStop`, hands the keyboard to the list.
    const auto activateCursor = [&](bool leaveWithoutStop) {
        const std::optional<SidebarStop> stop = cursor.activate();
        // A place stop skips activateSidebarStop() because cursor.activate() has already committed
        // it.
        if (stop && stop->which() != SidebarStop::Case::place)
            activateSidebarStop(*stop);
        else if (stop || leaveWithoutStop)
            setPane(Pane::list);
    };

    if (key == QLatin1String("up") || key == QLatin1String("k")) {
        cursor.move(-1);
    } else if (key == QLatin1String("down") || key == QLatin1String("j")) {
        // A key that pages nowhere yields no step and falls through to the branches below.
        cursor.move(1);
    } else if (const std::optional<int> step = pagingStep(key, sidebarPage)) {
        cursor.move(*step);
    } else if (key == QLatin1String("return")) {
        activateCursor(true);
    } else if (key == QLatin1String("space") || key == QLatin1String(" ")) {
        // Space folds before it activates, and with no stop under the cursor it stays in the
        // sidebar, where return would leave for the list.
        if (caretKey)
            state.toggle(*caretKey);
        else
            activateCursor(false);
    } else if (key == QLatin1String("right")) {
        // On a closed caret the first press opens it and the second moves to the list.
        if (caretKey && !state.open().contains(*caretKey))
            state.toggle(*caretKey);
        else
            setPane(Pane::list);
    } else if (key == QLatin1String("left")) {
        // With nothing to close, left does nothing but still counts as handled.
        if (caretKey && state.open().contains(*caretKey))
            state.toggle(*caretKey);
    } else if (key == QLatin1String("escape")) {
        setPane(Pane::list);
    } else if (key == QLatin1String("delete")) {
        // Swallowed: the general table would move the current item to the trash.
    } else if (key == QLatin1String("f")) {
        // The list takes the keyboard first, then the key is passed on unhandled.
        setPane(Pane::list);
        return std::nullopt;
    } else {
        return std::nullopt;
    }
    return true;
}

void AppModel::toggleSidebar()
{
    // The keyboard leaves the sidebar before it closes, or keys would still go to a hidden pane.
    if (m_layout->sidebarOpen() && m_pane == Pane::sidebar)
        setPane(Pane::list);
    m_layout->setSidebarOpen(!m_layout->sidebarOpen());
}

void AppModel::focusSidebarFilter()
{
    m_layout->setSidebarOpen(true);
    setPane(Pane::sidebar);
    m_sidebarState->requestFilterFocus();
}

} // namespace mavix
