#pragma once

#include "state/hit.h"

#include <QListView>
#include <QUrl>
#include <QVariantAnimation>

#include <functional>
#include <optional>

class QMenu;

namespace mavix {

class AppModel;
class HitRowDelegate;
class SearchResultsModel;

// What the search model holds, as a list below the find field: a hint before anything is typed,
// the quick suggestions while typing, the full results in two tiers, a failure, or the answer
// that nothing was found. It owns no search state: a click on a hit runs the owner's open
// action; a right click offers "This is the one" (the pick) and, for a hit whose address
// parses, "Share…". The list scrolls the selected hit into view whenever the selection moves,
// and Qt's selection mirrors it for screen readers (ViewSelectionMirror).
class SearchResultsList : public QListView
{
    Q_OBJECT

public:
    using OpenAction = std::function<void(const Hit &)>;
    static inline const QString pickToastText
        = QStringLiteral("Noted. Searching these words again will bring this up first.");

    SearchResultsList(AppModel &model, bool highlight, OpenAction open, QWidget *parent = nullptr);

    SearchResultsModel *results() const { return m_results; }
    HitRowDelegate *rowDelegate() const { return m_delegate; }
    // The hit on a row, none for messages and headers.
    std::optional<Hit> hitAt(int row) const;
    // The address a hit can be shared by: its URL when it parses as an absolute address.
    static std::optional<QUrl> shareableURL(const Hit &hit);
    // The context menu of a hit, made for the caller to show (tests look at it).
    QMenu *makeMenu(const Hit &hit, QWidget *parent);
    // Reports the pick and thanks the user; find stays open.
    static void pick(AppModel &model, const Hit &hit);

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void mirrorSelection();
    void followSelection();
    void showMenu(const QPoint &position);
    void followBusy();

    AppModel &m_model;
    OpenAction m_open;
    SearchResultsModel *m_results;
    HitRowDelegate *m_delegate;
    QVariantAnimation m_spin;
};

} // namespace mavix
