/*
 * Lays out the find panel and carries changes between its controls and the shared SearchModel in
 * both directions. The constructor builds the field row, the results and the hints before it
 * connects the model's signals, because showScope, showMode and showBusy write to widgets those
 * steps create. Keys from the field go to handleKey, which turns them into calls on the search
 * model or the app model. showEvent and hideEvent share m_focusWait, the stop source of the
 * pending focus wait: a new show replaces it and a hide ends it.
 */
#include "find/findview.h"

#include "appcore/appmodel.h"
#include "find/modeswitch.h"
#include "find/searchresultslist.h"
#include "state/searchmodel.h"
#include "ui/busyindicator.h"
#include "ui/hairline.h"
#include "ui/keyhint.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"
#include "ui/plaintooltip.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int findRowSpacing = 10;
constexpr int findRowPadX = 16;
constexpr int findRowPadY = 12;
constexpr int findHintSpacing = 14;
constexpr int findHintPairSpacing = 4;
constexpr int findHintPadY = 8;
constexpr TextStyle findCaptionStyle = TextStyle::subheadline;

// Tests one flag instead of the whole modifier set, so Ctrl+Shift+Return counts as well. On macOS
// Qt reports the Command key as ControlModifier.
bool holdsCtrl(const QKeyEvent &key)
{
    return key.modifiers().testFlag(Qt::ControlModifier);
}

// Ctrl+/ (with or without further modifiers, but typing "/"): the mode switch's key.
bool isModeKey(const QKeyEvent &key)
{
    // Some keyboard layouts type "/" with Shift, which then appears among the modifiers. Comparing
    // the modifiers with Ctrl for equality would miss the key there.
    return holdsCtrl(key) && key.key() == Qt::Key_Slash;
}

} // namespace

FindView::FindView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_search(model.search())
{
    setObjectName(QStringLiteral("find.view"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildFieldRow());
    column->addWidget(new Hairline(0, this));
    // The callback sends a hit from the list through the same open() that the Return key uses.
    m_results = new SearchResultsList(
        model, true, [this](const Hit &hit) { open(hit); }, this);
    column->addWidget(m_results, 1);
    column->addWidget(new Hairline(0, this));
    column->addWidget(buildHints());

    connect(&m_search, &SearchModel::scopeLabelChanged, this, &FindView::showScope);
    connect(&m_search, &SearchModel::keywordChanged, this, &FindView::showMode);
    connect(&m_search, &SearchModel::busyChanged, this, &FindView::showBusy);
    // The signals report later changes only, so what the model already holds is shown once by
    // hand. showMode needs both m_field and m_modeHint, which the two build methods set.
    showScope();
    showMode();
    showBusy();
}

FindView::~FindView() = default;

QWidget *FindView::buildFieldRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(findRowPadX, findRowPadY, findRowPadX, findRowPadY);
    layout->setSpacing(findRowSpacing);

    m_chip = new MavixButton({}, MavixButton::Kind::Secondary, MavixButton::Size::Small, row);
    m_chip->setObjectName(QStringLiteral("find.scope"));
    m_chip->setSymbol(QStringLiteral("xmark"));
    setPlainToolTip(m_chip, QStringLiteral("Search everything instead"));
    connect(m_chip, &MavixButton::clicked, this, [this] {
        // The scope and its label are separate values. showScope looks at the label alone, so
        // clearing just the scope would leave the chip standing.
        m_search.setScope(std::nullopt);
        m_search.setScopeLabel(std::nullopt);
    });

    m_field = new MavixField({}, row);
    m_field->setIcon(QStringLiteral("magnifyingglass"));
    m_field->setFieldID(QStringLiteral("find.field"));
    m_field->setAccessibleName(QStringLiteral("Find"));
    // Set before the connections below exist, so text the model already holds is not sent back to
    // it as an edit.
    m_field->setText(m_search.text());
    m_field->setOnKey([this](const QKeyEvent &key) {
        return handleKey(key) ? MavixField::KeyResult::Handled : MavixField::KeyResult::Ignored;
    });
    m_field->lineEdit()->installEventFilter(this);
    // This connection and the next mirror the text between field and model. The comparison in each
    // ends the round trip: once both sides hold the same text, neither sets it again.
    connect(m_field, &MavixField::textChanged, this, [this](const QString &text) {
        if (m_search.text() != text)
            m_search.setText(text);
    });
    connect(&m_search, &SearchModel::textChanged, this, [this] {
        if (m_field->text() != m_search.text())
            m_field->setText(m_search.text());
    });
    connect(m_field, &MavixField::submitted, this, &FindView::submitOrOpen);

    m_busy = new BusyIndicator(BusyIndicator::Size::Small, row);
    m_busy->setObjectName(QStringLiteral("find.busy"));
    m_mode = new ModeSwitch(m_search, row);

    // A hidden widget takes no room in the layout, so the field, which alone has a stretch factor,
    // widens when the chip or the busy indicator goes away.
    layout->addWidget(m_chip);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_busy);
    layout->addWidget(m_mode);
    return row;
}

QWidget *FindView::buildHints()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("find.hints"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(findRowPadX, findHintPadY, findRowPadX, findHintPadY);
    layout->setSpacing(findHintSpacing);
    // Adds one key with its caption and returns the caption's label, so that the caller can keep
    // it if the text has to change later.
    const auto addPair = [row, layout](const QString &keys, const QString &text) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(findHintPairSpacing);
        pair->addWidget(new KeyHint(keys, false, row));
        auto *label = new TextLabel(text, findCaptionStyle, QFont::Normal, Palette::inkFaint, row);
        pair->addWidget(label);
        layout->addLayout(pair);
        return label;
    };
    addPair(QStringLiteral("↑↓"), QStringLiteral("move"));
    addPair(QStringLiteral("↩"), QStringLiteral("open"));
    addPair(QStringLiteral("⌘↩"), QStringLiteral("this is the one"));
    // Left empty here: showMode fills it in at the end of construction and on each mode change.
    m_modeHint = addPair(QStringLiteral("⌘/"), {});
    m_modeHint->setObjectName(QStringLiteral("find.hint.mode"));
    addPair(QStringLiteral("esc"), QStringLiteral("close"));
    layout->addStretch(1);
    return row;
}

QString FindView::modeHintText() const
{
    return m_modeHint->text();
}

void FindView::showScope()
{
    const std::optional<QString> label = m_search.scopeLabel();
    m_chip->setVisible(label.has_value());
    if (label) {
        m_chip->setText(QStringLiteral("In ") + *label);
        m_chip->setAccessibleName(QStringLiteral("In ") + *label);
    }
}

void FindView::showMode()
{
    const bool keyword = m_search.keyword();
    m_field->setPrompt(keyword ? keywordPrompt : fullPrompt);
    m_modeHint->setText(keyword ? QStringLiteral("full search") : QStringLiteral("keywords"));
}

void FindView::showBusy()
{
    m_busy->setVisible(m_search.busy());
}

bool FindView::handleKey(const QKeyEvent &key)
{
    // The result tells the field whether to treat the key as used. Ctrl+/ is tested after the
    // switch because it depends on a modifier; a plain "/" falls through to false and stays
    // ordinary input.
    switch (key.key()) {
    case Qt::Key_Down:
        m_search.move(1);
        return true;
    case Qt::Key_Up:
        m_search.move(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl matters only when a hit is selected. Without one, Ctrl+Return submits the search
        // just as Return does.
        if (const std::optional<Hit> hit = m_search.selected()) {
            if (holdsCtrl(key))
                SearchResultsList::pick(m_model, *hit);
            else
                open(*hit);
        } else {
            m_search.submit();
        }
        return true;
    case Qt::Key_Escape:
        // With "tax" in the field, the first Escape empties it and the second closes find.
        if (!m_search.text().isEmpty())
            m_search.setText(QString());
        else
            m_model.presentation().setFindOpen(false);
        return true;
    default:
        break;
    }
    if (isModeKey(key)) {
        m_search.toggleMode();
        return true;
    }
    return false;
}

void FindView::submitOrOpen()
{
    if (const std::optional<Hit> hit = m_search.selected())
        open(*hit);
    else
        m_search.submit();
}

void FindView::open(const Hit &hit)
{
    m_search.record(QStringLiteral("open"), hit);
    m_model.presentation().setFindOpen(false);
    m_model.open(hit.id);
}

// The window's menu binds Ctrl+/ too: the field claims the key before the shortcut sees it, and
// its key handler switches the mode once.
bool FindView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && watched == m_field->lineEdit()
        && isModeKey(static_cast<const QKeyEvent &>(*event))) {
        // Accepting a ShortcutOverride makes Qt deliver the press as a normal key event instead of
        // firing the shortcut, and handleKey gets it from there. Toggling the mode here as well
        // would switch it twice.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Tab from the last control comes back to the first, Shift+Tab from the first goes to the last.
bool FindView::focusNextPrevChild(bool next)
{
    QList<QWidget *> controls;
    // The focus chain is a ring through the whole window, so the walk ends on return to the view,
    // and isAncestorOf drops widgets outside it. A widget with a focus proxy is skipped because
    // focus would land on the proxy, which is listed itself if it qualifies.
    for (QWidget *widget = nextInFocusChain(); widget && widget != this;
         widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
            && widget->isVisible() && !widget->focusProxy())
            controls << widget;
    }
    // True claims the Tab even with nothing to focus; the base class would look for a target
    // elsewhere in the window.
    if (controls.isEmpty())
        return true;
    const qsizetype count = controls.size();
    const qsizetype at = controls.indexOf(QApplication::focusWidget());
    // Stepping back adds count - 1 to keep the remainder from going negative: with 4 controls,
    // Shift+Tab from 0 gives (0 + 3) % 4 = 3. When focus is on none of them, Tab starts at the
    // first and Shift+Tab at the last.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    controls[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Keys that no control of the view used: Escape closes find (the field handles its own first).
void FindView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_model.presentation().setFindOpen(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restored window, and leaves the
    // focus where it was.
    if (event->spontaneous())
        return;
    if (m_focusWait)
        m_focusWait->request_stop();
    // A stop source cannot be rearmed once stopped, so each show makes a new one. The dropped task
    // keeps running, as QCoro tasks do not end with their handle.
    m_focusWait.emplace();
    (void)focusFieldSoon(m_model.clock(), m_focusWait->get_token());
}

void FindView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    if (m_focusWait) {
        m_focusWait->request_stop();
        m_focusWait.reset();
    }
    m_search.reset();
}

// The field takes the keyboard once the panel has settled; a wait cut short still ends there.
QCoro::Task<> FindView::focusFieldSoon(std::shared_ptr<Clock> clock, std::stop_token stop)
{
    // The view may be destroyed during the wait, so the code after it goes through this guarded
    // pointer and not `this`. The clock is a by-value parameter, which keeps it alive in the
    // coroutine. The visibility test stops a wait ended by hiding from moving the focus.
    const QPointer<FindView> self(this);
    co_await clock->sleep(focusWait, stop);
    if (self && self->isVisible())
        self->m_field->setFocused(true);
}

} // namespace mavix
