#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>

namespace mavix {

// Lets a view open the sharing picker next to itself. The box remembers, weakly, the widget the
// picker points at (its anchor); share() returns at once and shows the picker a short hand-over
// later (0.3 s), under the anchor. When the box or its anchor is gone by then (the page was
// closed), nothing is shown and nothing fails.
class ShareBox : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultHandOver {300};
    // Shows the picker for `url` at `anchor`; the default is the sharing menu.
    using Presenter = std::function<void(QWidget *anchor, const QUrl &url)>;

    explicit ShareBox(QObject *parent = nullptr);

    QWidget *view() const { return m_view; }
    void setView(QWidget *anchor);
    void share(const QUrl &url);

    // Tests shorten the hand-over; it always goes through the event loop.
    void setHandOver(std::chrono::milliseconds delay) { m_handOver = delay; }
    void setPresenter(Presenter presenter);

signals:
    void pickerShown(QWidget *anchor, const QUrl &url);

private:
    void present(const QUrl &url);

    QPointer<QWidget> m_view;
    std::chrono::milliseconds m_handOver = defaultHandOver;
    Presenter m_presenter;
};

// An invisible widget that records itself in a ShareBox: placed behind or around the element
// the picker should point at (usually the share button).
class ShareAnchor : public QWidget
{
    Q_OBJECT

public:
    explicit ShareAnchor(ShareBox *box, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    QPointer<ShareBox> m_box;
};

} // namespace mavix
