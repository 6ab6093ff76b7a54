#pragma once

#include "records/viewid.h"
#include "state/listmodel.h"

#include <QPointer>
#include <QWidget>

namespace mavix {

class AppModel;
class LoadFailure;
class MavixButton;
class TextLabel;

// What a list shows in place of rows: the failure of its load (with "Try again"), the no-match
// state of a filter (with a way to search by meaning) or the empty state of its view.
class EmptyList : public QWidget
{
    Q_OBJECT

public:
    enum class State { Failed, NoMatch, Empty };

    EmptyList(AppModel &model, ListModel &list, QWidget *parent = nullptr);

    // The state a list shows, in this order: a load error, a filter, else empty.
    static State stateOf(const ListModel &list);
    static QString emptyDetail(const ViewID &view);
    static QString noMatchTitle(const QString &filter);
    // "search everything" on the Everything view, else "search in " and the view's title.
    static QString searchLabel(const ViewID &view, const QString &viewTitle);

    State state() const { return m_state; }
    // The texts shown now, top to bottom, for tests and assistive technology.
    QStringList texts() const;
    LoadFailure *failure() const { return m_failure; }
    MavixButton *searchButton() const { return m_search; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    AppModel &m_model;
    QPointer<ListModel> m_list;
    State m_state = State::Empty;
    LoadFailure *m_failure;
    QWidget *m_noMatch;
    TextLabel *m_noMatchTitle;
    MavixButton *m_search;
    QWidget *m_empty;
    TextLabel *m_emptyDetail;
};

} // namespace mavix
