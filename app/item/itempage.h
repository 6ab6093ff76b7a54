#pragma once

#include "appcore/itemref.h"
#include "ui/paneltopbar.h"
#include "ui/textstyle.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace mavix {

class AppModel;
class ElidedText;
class IconButton;
class ItemDetailView;
class PopoverPresenter;
class ShareBox;

// The item page's top bar: back, the item's title, then (once the item store or a list knows
// the item) visit, add to folder, the primary actions and "More", whose popover menu is open
// exactly while Presentation::itemMenuOpen is true (every way of closing it clears the flag).
class ItemTopBar : public PanelTopBar
{
    Q_OBJECT

public:
    static constexpr int spacing = 6;
    static constexpr qreal buttonSize = 28;
    static constexpr TextStyle titleStyle = TextStyle::heading;

    ItemTopBar(AppModel &model, QString id, QWidget *parent = nullptr);

    // The item as the top bar knows it: the cached detail, else a listed row, else none.
    std::optional<ItemRef> item() const;

    IconButton *backButton() const { return m_back; }
    IconButton *moreButton() const { return m_more; }
    ElidedText *title() const { return m_title; }
    PopoverPresenter *menu() const { return m_menu; }
    ShareBox *shareBox() const { return m_share; }

private:
    void refresh();
    void followMenuFlag();

    AppModel &m_model;
    const QString m_id;
    IconButton *m_back;
    ElidedText *m_title;
    QWidget *m_actions;
    QHBoxLayout *m_actionRow;
    IconButton *m_more;
    ShareBox *m_share;
    PopoverPresenter *m_menu;
    std::optional<ItemRef> m_shown;
    bool m_built = false;
};

// The full-size page of one item: its top bar over its detail view, on the window background.
// It takes the focus the content panel gives it and answers the keys that reach it as the
// detail view does.
class ItemPage : public QWidget
{
    Q_OBJECT

public:
    ItemPage(AppModel &model, const QString &id, QWidget *parent = nullptr);

    QString itemID() const { return m_id; }
    ItemTopBar *topBar() const { return m_bar; }
    ItemDetailView *detailView() const { return m_view; }
    QWidget *backButton() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_id;
    ItemTopBar *m_bar;
    ItemDetailView *m_view;
};

} // namespace mavix
