#pragma once

#include "records/viewid.h"
#include "state/listmodel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace mavix {

class AppModel;
class ListRowsView;
class ListTopBar;

// The middle column of the library window: the list of the current view (AppModel::place)
// under its top bar, with room for the preview beside it when the window is wide enough.
// It follows the app model: a new view builds a fresh top bar and rows over that view's
// ListModel; a list that is stale is refreshed once the pane first shows it (never while it is
// only built, and not when the pane shows again after an item page over it closed: going back
// finds every loaded row, the scroll position and the selection as they were); sign-out
// empties it. The rows view is the pane's focus proxy (its rows, or itself while there are none,
// the rows taking the keyboard when they come); the keyboard focus in the pane when the view
// changes moves to the new rows.
//
// The preview takes min(room, max(300, W × fraction)) of the pane's width W, where room is
// W − 360, and nothing when room is under 300; the pane says so in
// WindowLayout::previewHiddenForWidth, and hands the keyboard from a vanished preview to the list.
class ListPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listMinWidth = 360;
    static constexpr int previewMinWidth = 300;

    // Builds the preview of `list`'s selection into `column` (filling it) and returns it.
    // `panel` gives the pane's whole width W at any time. The shell hands in the item preview:
    // this library may not link the item screens.
    using MakePreview
        = std::function<QWidget *(ListModel &list, std::function<qreal()> panel, QWidget *column)>;

    explicit ListPane(AppModel &model, QWidget *parent = nullptr);
    // With the preview that `makePreview` builds in the preview column of each view.
    ListPane(AppModel &model, MakePreview makePreview, QWidget *parent = nullptr);

    // The preview's width in a pane W wide; 0 when it is off or does not fit.
    static int previewWidth(bool showPreview, qreal width, qreal fraction);

    ListModel *list() const { return m_list; }
    ListTopBar *topBar() const { return m_topBar; }
    ListRowsView *rowsView() const { return m_rowsView; }
    QWidget *previewColumn() const { return m_preview; }
    // What the preview maker built in the column; none without a maker.
    QWidget *preview() const { return m_previewContent; }
    int shownPreviewWidth() const { return m_previewWidth; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followPlace();
    void showView(const ViewID &view);
    void clear();
    void layoutPreview();

    AppModel &m_model;
    QPointer<ListModel> m_list;
    std::optional<ViewID> m_view;
    ListTopBar *m_topBar = nullptr;
    ListRowsView *m_rowsView = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_preview = nullptr;
    QWidget *m_previewContent = nullptr;
    MakePreview m_makePreview;
    int m_previewWidth = 0;
    bool m_refreshWhenShown = false; // the view's list waits for its first showing
};

} // namespace mavix
