#pragma once

#include "records/folder.h"
#include "records/sidebar.h"
#include "records/viewid.h"
#include "state/listmodel.h"
#include "ui/paneltopbar.h"

#include <QPointer>
#include <QVariantAnimation>

#include <optional>

namespace mavix {

class AppModel;
class IconButton;
class MavixField;
class SortMenu;
class TextLabel;
class TypingSource;

// The bar above a list's rows. Leading: where the view lies (a crumb of its parents), its
// title, the number of items (filtered of unfiltered while a filter is set) and a reload button
// whose arrow turns while the list loads. Trailing: the filter field, the sort menu and the
// preview toggle.
//
// The filter field edits the list's filter directly. Escape empties it, Escape, Return and Down
// hand the keyboard to the rows; AppModel::listFilterFocusRequested asks for the field's focus
// (asked again 80 ms later, in case the first request is lost to a window that is still settling).
// While the field has the focus the app model counts it as a typing source named "list.filter".
class ListTopBar : public PanelTopBar
{
    Q_OBJECT

public:
    static inline const QString typingSource = QStringLiteral("list.filter");
    static constexpr int filterWidth = 120;
    static constexpr int filterWidthActive = 190;

    ListTopBar(AppModel &model, ListModel &list, const QString &title, QWidget *parent = nullptr);

    // The names above a view, joined with " / "; empty when the view has none.
    static QString crumb(const ViewID &view, const std::optional<Sidebar> &sidebar,
                         const QList<Folder> &folders);
    // The names from a root down to the node with the id, its own name last; empty when no
    // node has it. Depth first, in the given order; the first hit wins.
    static QStringList namePath(const QString &id, const QList<SidebarTopic> &topics);
    static QStringList namePath(const QString &id, const QList<Folder> &folders);
    // The count: empty while a first page loads with nothing shown; "12 of 1,204" while a
    // filter is set and the unfiltered total is known; else the total.
    static QString countText(bool hasRows, qint64 total, bool loading, const QString &filter,
                             std::optional<qint64> baseTotal);

    QString crumbText() const;
    QString titleText() const;
    QString countText() const;
    std::optional<qint64> baseTotal() const { return m_baseTotal; }
    MavixField *filterField() const { return m_filter; }
    TypingSource *filterTyping() const { return m_filterTyping; }
    IconButton *reloadButton() const { return m_reload; }
    IconButton *previewButton() const { return m_preview; }
    SortMenu *sortMenu() const { return m_sort; }
    bool isReloadSpinning() const;

private:
    void buildLeading(const QString &title);
    void buildTrailing();
    void showCrumb();
    void showCount();
    void totalChanged();
    void showLoading();
    void showPreviewToggle();
    void sizeFilter();
    void focusFilter();
    void filterFocusChanged(bool focused);
    void leaveFilter();

    AppModel &m_model;
    QPointer<ListModel> m_list;
    TextLabel *m_crumb = nullptr;
    TextLabel *m_title = nullptr;
    TextLabel *m_count = nullptr;
    IconButton *m_reload = nullptr;
    MavixField *m_filter = nullptr;
    TypingSource *m_filterTyping = nullptr;
    SortMenu *m_sort = nullptr;
    IconButton *m_preview = nullptr;
    QVariantAnimation m_spin;
    std::optional<qint64> m_baseTotal;
};

} // namespace mavix
