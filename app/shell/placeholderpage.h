#pragma once

#include <QString>
#include <QWidget>

namespace mavix {

class AppModel;
class PanelTopBar;

// The page of a place whose own page has not been built yet (home, settings, plan): the
// place's title in a top bar over the panel's background, so the window stays usable and
// shows where the user is.
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderPage(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    PanelTopBar *topBar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    PanelTopBar *m_bar;
};

} // namespace mavix
