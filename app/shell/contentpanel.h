#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace mavix {

class AppModel;
class PanelTransition;

// The rounded card beside the sidebar column. It shows what the app model's place asks for
// (a view's list, home, settings or plan) and lays the open item's page over it, with one
// transition for opening, closing and replacing items.
//
// Pages are built when the panel is first shown. A place keeps its page while its identity stays
// (ShellPanes::identity); another view builds a fresh page over the list model that the app model
// keeps, so its rows show at once. While an item is open the place's page is hidden underneath: it
// keeps its scroll position and selection, takes no clicks and cannot hold the keyboard focus.
class ContentPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 12;

    explicit ContentPanel(AppModel &model, QWidget *parent = nullptr);

    QWidget *placePage() const { return m_place; }
    QString placeIdentity() const { return m_identity; }
    // The open item's page, none while no item is open.
    QWidget *itemPage() const { return m_item; }
    const std::optional<QString> &shownItem() const { return m_itemID; }
    PanelTransition *transition() const { return m_transition; }
    // Gives the keyboard to the page on top: the open item's, or the place's (back where it was
    // on that page, else the page: a list's rows). The first page shown takes it by itself.
    void takeKeyboard();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followPlace();
    void followItem();
    // Keeps the transition and the rounded frame above the pages.
    void restack();
    void place(QWidget *page);

    AppModel &m_model;
    QString m_identity;
    QPointer<QWidget> m_place;
    QPointer<QWidget> m_item;
    std::optional<QString> m_itemID;
    // Where the keyboard was on the place's page when an item covered it.
    QPointer<QWidget> m_placeFocus;
    PanelTransition *m_transition;
    QWidget *m_frame;
};

} // namespace mavix
