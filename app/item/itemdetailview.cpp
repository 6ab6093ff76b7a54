/*
 * Shows one item as a full page or as a preview, swapping a single content widget as the loader's
 * state changes. The loader's changed() and the window's compact switch both lead to refresh(),
 * which rebuilds the toolbar, updates an existing page in place or builds new content and hands it
 * to showContent(). That call resets m_page and m_scroll, so refresh() sets them only afterwards.
 * Scrolling and fading run through two animated values whose handlers look up the current content
 * on each tick, and a request for the note field is remembered until a page exists.
 */
#include "item/itemdetailview.h"

#include "appcore/appmodel.h"
#include "item/detailactionbars.h"
#include "item/detailpage.h"
#include "item/itemdetailloader.h"
#include "item/notescontroller.h"
#include "item/notessection.h"
#include "state/failuretext.h"
#include "state/itemstore.h"
#include "ui/animatedvalue.h"
#include "ui/busyindicator.h"
#include "ui/mavixfield.h"
#include "ui/motion.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr qreal unavailableSymbolSize = 40;
constexpr int unavailableSpacing = 8;
constexpr int unavailableWidth = 360;
const Animation detailFade {Animation::Curve::EaseOut, 0.15};
const Animation previewScroll {Animation::Curve::EaseOut, 0.12};

// Why an item cannot be shown: a large faint symbol, a title and a description, centred.
class UnavailableView : public QWidget
{
public:
    UnavailableView(const QString &symbol, const QString &title, const QString &description)
        : m_symbol(symbol)
    {
        setObjectName(QStringLiteral("item.unavailable"));
        auto *column = new QVBoxLayout(this);
        column->setSpacing(unavailableSpacing);
        column->addStretch(1);
        // Keeps 40 + 8 = 48 pixels free above the heading, where paintEvent() draws the symbol; it
        // is not a widget, so the layout does not know of it.
        column->addSpacing(int(unavailableSymbolSize) + unavailableSpacing);
        auto *heading = new WrappingLabel(title, TextStyle::title3, QFont::DemiBold, Palette::ink);
        heading->setObjectName(QStringLiteral("item.unavailable.title"));
        auto *text = new WrappingLabel(description, TextStyle::callout, QFont::Normal,
                                       Palette::inkSecondary);
        text->setObjectName(QStringLiteral("item.unavailable.description"));
        for (WrappingLabel *label : {heading, text}) {
            label->setAlignment(Qt::AlignHCenter);
            label->setMaximumWidth(unavailableWidth);
            column->addWidget(label, 0, Qt::AlignHCenter);
        }
        column->addStretch(1);
        m_heading = heading;
    }

    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Measured up from the heading, wherever the stretches have put it: with the heading at y
        // 200 the symbol starts at 200 - 8 - 40 = 152 and ends 8 pixels above the text.
        const qreal top = m_heading->y() - unavailableSpacing - unavailableSymbolSize;
        const QRectF square(width() / 2.0 - unavailableSymbolSize / 2, top, unavailableSymbolSize,
                            unavailableSymbolSize);
        Symbols::paint(painter, square, m_symbol, unavailableSymbolSize,
                       Palette::inkFaint.resolved(this));
    }

private:
    QString m_symbol;
    QWidget *m_heading = nullptr;
};

QWidget *spinnerFrame()
{
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("item.spinner"));
    auto *column = new QVBoxLayout(frame);
    column->addWidget(new BusyIndicator(BusyIndicator::Size::Regular), 0, Qt::AlignCenter);
    return frame;
}

// A scroll area over the placeholder page, on the view's background.
QScrollArea *placeholderScroll(QWidget *page, bool preview)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(preview ? QStringLiteral("preview") : QStringLiteral("item"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(page);
    // setWidget turns filling on; the view's own background shows through.
    page->setAutoFillBackground(false);
    return scroll;
}

} // namespace

ItemDetailView::ItemDetailView(AppModel &model, QString id, bool preview,
                               std::optional<BrowseRow> placeholder, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_loader(new ItemDetailLoader(model, id, preview, std::move(placeholder), this))
    , m_notes(new NotesController(model, id, this))
    , m_column(new QVBoxLayout(this))
    , m_scrollOffset(new AnimatedValue(0, this))
    , m_opacity(new AnimatedValue(1, this))
{
    setObjectName(preview ? QStringLiteral("preview") : QStringLiteral("item"));
    // Promises Qt that paintEvent() covers the whole widget, so Qt does not clear it first. The
    // fill there must keep covering all of rect(), or stale pixels would show.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The page has to be able to hold the focus for keyPressEvent() to get its keys, and
    // showContent() hands focus back to it.
    if (!preview)
        setFocusPolicy(Qt::StrongFocus);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(m_loader, &ItemDetailLoader::changed, this, &ItemDetailView::refresh);
    connect(&model.layout(), &WindowLayout::compactChanged, this, &ItemDetailView::refresh);
    // An animation can still be running when the content is replaced by one without a scroll area,
    // hence the check.
    connect(m_scrollOffset, &AnimatedValue::valueChanged, this, [this](qreal offset) {
        if (m_scroll)
            m_scroll->verticalScrollBar()->setValue(qRound(offset));
    });
    // The effect is looked up on the current content at each tick, so a late tick of a fade whose
    // content was replaced finds either the new effect or none. At full opacity the effect is
    // removed, which also deletes it, and the content is painted directly again.
    connect(m_opacity, &AnimatedValue::valueChanged, this, [this](qreal opacity) {
        auto *effect = m_content
            ? qobject_cast<QGraphicsOpacityEffect *>(m_content->graphicsEffect())
            : nullptr;
        if (!effect)
            return;
        if (opacity >= 1)
            m_content->setGraphicsEffect(nullptr);
        else
            effect->setOpacity(opacity);
    });
    // Each kind listens to one request only: a preview scrolls, a page focuses its note field.
    if (preview) {
        connect(&model, &AppModel::previewScrollRequested, this, &ItemDetailView::scrollStep);
    } else {
        connect(&model, &AppModel::noteFocusRequested, this, &ItemDetailView::focusNote);
    }
    // The loader started its loop in its own constructor, before changed() was connected here, so
    // the first state is read directly.
    refresh();
}

ItemDetailView::~ItemDetailView() = default;

const QString &ItemDetailView::id() const
{
    return m_loader->id();
}

bool ItemDetailView::isPreview() const
{
    return m_loader->isPreview();
}

DetailPage *ItemDetailView::page() const
{
    return m_page;
}

QScrollArea *ItemDetailView::scrollArea() const
{
    return m_scroll;
}

bool ItemDetailView::hasNoteFocus() const
{
    // False as well while no page is shown or the page has no notes section.
    return m_page && m_page->notes() && m_page->notes()->hasNoteFocus();
}

void ItemDetailView::focusNote()
{
    if (m_page && m_page->notes()) {
        m_notePending = false;
        m_page->notes()->addField()->setFocused(true);
    } else {
        // Kept until refresh() has built the page, which then calls this method again.
        m_notePending = true;
    }
}

void ItemDetailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), (isPreview() ? Palette::panel : Palette::canvas).resolved(this));
}

void ItemDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // From now on a successful load on a page also sets the app model's open item; disappear()
    // ends that.
    m_loader->appear();
}

void ItemDetailView::hideEvent(QHideEvent *event)
{
    m_loader->disappear();
    QWidget::hideEvent(event);
}

// The content the loader decides on; the page of a newer detail is updated in place.
void ItemDetailView::refresh()
{
    using Content = ItemDetailLoader::Content;
    // Content::page means that the store had the detail, and the code below dereferences it on
    // that ground.
    const Content kind = m_loader->content();
    const std::optional<ItemDetail> detail = m_loader->detail();
    // The detail is preferred, with the list row standing in until it arrives. With neither, there
    // is no toolbar.
    std::optional<ItemRef> item;
    if (detail)
        item = ItemRef::fromDetail(*detail);
    else if (m_loader->placeholder())
        item = ItemRef::fromRow(*m_loader->placeholder());

    // The toolbar is built anew on each refresh, since both the item's state and the compact
    // layout decide what it holds. deleteLater() lets a button whose press led here finish its own
    // signal first.
    if (m_toolbar) {
        m_toolbar->hide();
        m_toolbar->deleteLater();
    }
    m_toolbar = item ? DetailActionBars::compactToolbar(*item, m_model) : nullptr;
    // There may be no toolbar even with an item. Index 0 keeps it above the content, which
    // showContent() appends.
    if (m_toolbar)
        m_column->insertWidget(0, m_toolbar);

    if (kind == Content::page && m_page && m_shownKind == int(kind)) {
        // Many refreshes bring the same detail, for example after a compact switch. Comparing the
        // JSON leaves the page untouched then.
        if (m_page->detail().toJson() != detail->toJson())
            m_page->setDetail(*detail);
        // Returns before showContent(), so the page widget survives and does not fade in again.
        return;
    }
    // The placeholder's banner and a failure's text may change without the kind changing.
    const bool same
        = m_shownKind == int(kind) && kind != Content::placeholder && kind != Content::failed;
    // Only the spinner and the missing and unavailable views get here unchanged; their texts are
    // fixed, so the widget on screen still fits.
    if (same)
        return;
    // A newer placeholder row replaces the old one without fading in again.
    const bool placeholderShown = m_shownKind == int(Content::placeholder);
    // Overwritten only now, because the comparisons above need the kind that was on screen before.
    m_shownKind = int(kind);
    switch (kind) {
    case Content::page: {
        auto *page = new DetailPage(m_model, *m_notes, *detail, isPreview());
        showContent(page);
        // Set after showContent(), which clears both pointers. The page is its own scroll area, so
        // the two point to the same widget.
        m_page = page;
        m_scroll = page;
        fadeIn(page);
        // Must follow the assignment of m_page; before it, focusNote() would find no page and
        // merely mark the request as pending again.
        if (m_notePending)
            focusNote();
        return;
    }
    case Content::missing:
        showContent(new UnavailableView(QStringLiteral("questionmark.folder"), missingTitle,
                                        ItemDetailLoader::erasedText));
        return;
    case Content::placeholder: {
        const std::exception_ptr failure = m_model.items().failure(id());
        // Tells the user that the row is all there is for now, because the preview's fetch failed.
        // A sign-out gets no banner, as the loader passes it to the app model's showError().
        const bool banner = isPreview() && failure && !Failure::isSignedOut(failure);
        QScrollArea *scroll = placeholderScroll(
            new DetailPlaceholder(m_model, *m_loader->placeholder(), banner), isPreview());
        showContent(scroll);
        m_scroll = scroll;
        if (!placeholderShown)
            fadeIn(scroll);
        return;
    }
    case Content::failed:
        showContent(new UnavailableView(QStringLiteral("questionmark.folder"), missingTitle,
                                        m_loader->failed().value_or(QString())));
        return;
    case Content::spinner:
        showContent(spinnerFrame());
        return;
    case Content::unavailable:
        showContent(new UnavailableView(QStringLiteral("wifi.exclamationmark"), unavailableTitle,
                                        unavailableText));
        return;
    }
}

void ItemDetailView::showContent(QWidget *content)
{
    // Asked before the old content is hidden, since hiding a widget takes the focus from it.
    // Without a focus widget this is false.
    const bool hadFocus = m_content && m_content->isAncestorOf(focusWidget());
    if (m_content) {
        // Hidden at once, so the layout gives its room to the new content while the deletion waits
        // for the event loop.
        m_content->hide();
        m_content->deleteLater();
    }
    // Both may point into the content being deleted; the caller sets them again if the new content
    // has a page or a scroll area.
    m_page = nullptr;
    m_scroll = nullptr;
    m_content = content;
    m_column->addWidget(content, 1);
    content->show();
    // The focus would otherwise be lost with the old content, and keys such as "n" would no longer
    // reach the page.
    if (hadFocus && !isPreview())
        setFocus(Qt::OtherFocusReason);
}

void ItemDetailView::fadeIn(QWidget *content)
{
    auto *effect = new QGraphicsOpacityEffect(content);
    // Transparent from the start, so the content does not flash at full strength before the first
    // tick.
    effect->setOpacity(0);
    content->setGraphicsEffect(effect);
    // The value rests at 1 after an earlier fade, so it has to go back to 0 for the animation to
    // have a way to run. The effect is installed first because the handler of this value writes to
    // it.
    m_opacity->jumpTo(0);
    m_opacity->animateTo(1, detailFade, MotionPolicy::Substitute);
}

// A scroll step of the preview pane: 72 points down or up, never above the top.
void ItemDetailView::scrollStep(int direction)
{
    if (!m_scroll)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // Counted from where the bar is now, not from the end of a running step. Going up from 50
    // gives 50 - 72 = -22, raised to 0; going down from 100 with a maximum of 130 gives 172,
    // lowered to 130.
    const int target = qMax(0, bar->value() + previewScrollStep * direction);
    // The bar may have been moved by other means, such as the wheel, since the last step; without
    // this the animation would start from an old offset.
    m_scrollOffset->jumpTo(bar->value());
    m_scrollOffset->animateTo(qMin(target, bar->maximum()), previewScroll,
                              MotionPolicy::Substitute);
}

void ItemDetailView::keyPressEvent(QKeyEvent *event)
{
    // An accepted event stops here; the base class ignores others, so they go on to the parent
    // widget.
    if (handleKey(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// The keys that reach the view past the application's dispatcher.
bool ItemDetailView::handleKey(const QKeyEvent &event)
{
    constexpr Qt::KeyboardModifiers held = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // While a note is being typed its keys belong to the text. Shift is not in the list, yet Shift
    // with n yields "N" and fails the comparison below.
    if ((event.modifiers() & held) || hasNoteFocus())
        return false;
    if (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace) {
        // Only a trashed item's press gets here: it changes nothing and goes no further.
        const std::optional<ItemDetail> detail = m_loader->detail();
        // The row's state serves until the detail is cached. With neither, the state is empty and
        // the key is passed on.
        const QString state = detail  ? detail->state
            : m_loader->placeholder() ? m_loader->placeholder()->state
                                      : QString();
        return state == QLatin1String("trashed");
    }
    if (event.text() != QLatin1String("n"))
        return false;
    // A preview does not listen for note focus itself, so it opens the item first and then sends
    // the request through the app model, where a page view picks it up and keeps it until its
    // notes exist.
    if (isPreview()) {
        m_model.open(id());
        m_model.requestNoteFocus();
    } else {
        focusNote();
    }
    return true;
}

} // namespace mavix
