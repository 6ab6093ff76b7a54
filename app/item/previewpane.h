#pragma once

#include "core/clock.h"
#include "records/browserow.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDateTime;
class QGraphicsOpacityEffect;

namespace mavix {

class AnimatedValue;
class AppModel;
class ElidedText;
class ItemDetailView;
class ListModel;
class ModelTask;
class ResizeHandle;
class TextLabel;
struct Calendar;

// The four texts the preview draws for a list row before its detail view takes over.
struct PreviewHeaderTexts
{
    QString title; // the row's title, else its address, else "Untitled"
    std::optional<QString> site; // the address without "http://" or "https://"
    QString date; // the short day of the original save, else of the first save, without year
    std::optional<QString> gist; // the gist, else the description

    static PreviewHeaderTexts of(const BrowseRow &row, const QDateTime &now,
                                 const Calendar &calendar);
    friend bool operator==(const PreviewHeaderTexts &, const PreviewHeaderTexts &) = default;
};

// The light header of the selected row: title, site, date and gist, drawn from the row in
// memory. Redraws only when one of its texts differs from what it shows.
class PreviewHeader : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewHeader(QWidget *parent = nullptr);

    const PreviewHeaderTexts &texts() const { return m_texts; }
    // Shows `texts`; nothing is redrawn when they are the ones shown.
    void setTexts(const PreviewHeaderTexts &texts);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PreviewHeaderTexts m_texts;
    bool m_filled = false;
    ElidedText *m_title;
    ElidedText *m_site;
    TextLabel *m_date;
    ElidedText *m_gist;
};

// The preview beside the list rows: the empty state without a selection; else the header of
// the selected row drawn at once, and the item's detail view (preview form) once the selection
// has rested for `followPause` on the model's clock. Each rest asks the item store for the item
// (with reporting) and prefetches the rows before and after it, the earlier first; moving
// through the list only redraws the header. The detail view fades in over the header; losing
// it (a new selection, a cleared one) lands at once. A width handle over the leading edge
// stores the width as a fraction of the panel through the app model; the list pane lays the
// pane out from that fraction. Nothing of the pane outlives its being hidden.
class PreviewPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr Clock::Duration followPause = std::chrono::milliseconds(120);
    // What resizing keeps: the pane at least this wide, the list at least listRoom.
    static constexpr double leastWidth = 300;
    static constexpr double listRoom = 360;
    static constexpr double resetFraction = 0.4;
    // The handle stands this far over the list, centred on the leading hairline.
    static constexpr int handleLead = 5;

    // `panel` gives the width of the whole panel of list and preview.
    PreviewPane(AppModel &model, ListModel &list, std::function<qreal()> panel,
                QWidget *parent = nullptr);
    ~PreviewPane() override;

    // The fraction of a panel `panel` wide that asking for a pane `width` wide stores (the app
    // model then holds it within its own bounds).
    static double fractionFor(double width, double panel);
    // The ids around `id` in `rows` to prefetch: the one before, then the one after.
    static QStringList neighbours(const QList<BrowseRow> &rows, const QString &id);

    // The row whose detail view is on screen (behind the header while not ready).
    const std::optional<BrowseRow> &shown() const { return m_shown; }
    // The detail view shows the selected row.
    bool isReady() const;
    // 0 while the header covers the detail view, 1 once the detail view has faded in.
    qreal readiness() const;
    // The run of readiness: the detail view's fade-in while it runs.
    const AnimatedValue &readinessRun() const { return *m_readiness; }

    ItemDetailView *detailView() const;
    PreviewHeader *header() const { return m_header; }
    QWidget *emptyState() const { return m_empty; }
    ResizeHandle *handle() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readyFor(const std::optional<BrowseRow> &selectedRow) const;
    void selectionMoved();
    void restartFollow();
    void stopFollow();
    QCoro::Task<> follow(std::shared_ptr<ModelTask> task);
    void setShown(const std::optional<BrowseRow> &row, bool animate);
    void refresh(bool animate);
    void applyReadiness();
    void layOut();
    void placeHandle();
    void resizeTo(double width);

    AppModel &m_model;
    QPointer<ListModel> m_list;
    std::function<qreal()> m_panel;
    std::optional<BrowseRow> m_shown;
    std::shared_ptr<ModelTask> m_follow;
    QWidget *m_empty;
    QWidget *m_stack;
    PreviewHeader *m_header;
    QGraphicsOpacityEffect *m_headerFade;
    QPointer<ItemDetailView> m_detail;
    QGraphicsOpacityEffect *m_detailFade = nullptr;
    AnimatedValue *m_readiness;
    QPointer<ResizeHandle> m_handle;
};

} // namespace mavix
