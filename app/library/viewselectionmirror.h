#pragma once

#include <QModelIndex>
#include <QObject>

#include <functional>

class QAbstractItemView;
class QItemSelection;

namespace mavix {

// Shows the app's own selection and keyboard pane to Qt's item view machinery, so that screen
// readers follow them: the view's selection model holds the app's selected row, and the view
// has Qt's focus while the app gives its pane the keyboard (unless a text input has it). Qt
// then sends the accessibility focus and selection events. The other way, Qt's focus arriving
// in the view (a click, a screen reader) gives its pane the keyboard, and a row selected in Qt's
// selection model by anyone else becomes the app's choice where the view allows it.
//
// Keys still go to the app's dispatcher; the view does not scroll on its own (auto-scroll
// off), so the app's scroll-into-view stays in charge.
class ViewSelectionMirror : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The app's selected row in this view; invalid when it is elsewhere or there is none.
        std::function<QModelIndex()> selected;
        // Whether the app gives this view's pane the keyboard.
        std::function<bool()> hasKeyboard;
        // Qt's focus arrived in the view.
        std::function<void()> takeKeyboard;
        // Someone selected this row through Qt's selection model (not the mirror, and not a
        // mere move of Qt's current row); none: such selections are not passed on.
        std::function<void(const QModelIndex &)> chosen;
    };

    ViewSelectionMirror(QAbstractItemView *view, Hooks hooks);

    // Call when the app's selection or keyboard pane changed.
    void sync();

private:
    void selectedInQt(const QItemSelection &selected);

    QAbstractItemView *m_view;
    Hooks m_hooks;
    bool m_syncing = false;
};

} // namespace mavix
