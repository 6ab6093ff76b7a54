/*
 * Turns the state of the insights model into three widgets: an age line, the page and a footnote.
 * They hold no references to each other; each reads the same model and connects to its signals.
 * InsightsHome picks one of four states in showState and creates, feeds or drops the InsightsBody
 * to match. The signals report changes only, so the constructors also read the current state once
 * themselves.
 */
#include "insightsui/insightshome.h"

#include "appcore/appmodel.h"
#include "insights/insightsmath.h"
#include "insights/insightsmodel.h"
#include "insightsui/insightsbody.h"
#include "insightsui/pageparts.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/plaintooltip.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int failurePadding = 30;

const QString freshHelp = QStringLiteral(
    "Insights are rebuilt at most once a day, and only if your library changed. Next check: ");

QFont freshFont()
{
    return textFont(TextStyle::callout);
}

// A response can be there without its main part, so both are checked. The code that dereferences
// response()->main relies on this test having passed.
bool hasMain(const InsightsModel &insights)
{
    return insights.response() && insights.response()->main;
}

} // namespace

InsightsHome::InsightsHome(AppModel &model, InsightsActions actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
    , m_column(PageParts::column(this, 14))
    , m_errorRow(new QWidget(this))
    , m_errorText(
          new WrappingLabel({}, TextStyle::body, QFont::Normal, Palette::inkFaint, m_errorRow))
    , m_retry(new MavixButton(QStringLiteral("Retry"), MavixButton::Kind::Secondary,
                              MavixButton::Size::Small, m_errorRow))
    , m_message(PageParts::stateText({}, QStringLiteral("insights.loading")))
{
    setObjectName(QStringLiteral("insights.home"));
    m_retry->setObjectName(QStringLiteral("insights.retry"));
    auto *row = new QHBoxLayout(m_errorRow);
    row->setSpacing(10);
    row->addStretch();
    row->addWidget(m_errorText, 0, Qt::AlignVCenter);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    row->addStretch();
    m_column->addWidget(m_errorRow);
    // m_message was made without a parent; adding it to the column makes it a child of this
    // widget.
    m_column->addWidget(m_message);

    connect(m_retry, &QAbstractButton::clicked, this, &InsightsHome::retry);
    InsightsModel &insights = model.insights();
    connect(&insights, &InsightsModel::responseChanged, this, &InsightsHome::showState);
    connect(&insights, &InsightsModel::pendingChanged, this, &InsightsHome::showState);
    connect(&insights, &InsightsModel::errorChanged, this, &InsightsHome::showState);
    // Comes last, since it uses the rows built above.
    showState();
}

InsightsBody *InsightsHome::body() const
{
    return m_body;
}

// Goes by isHidden, so the text can be read even while the window itself is not shown.
QString InsightsHome::errorText() const
{
    return m_errorRow->isHidden() ? QString() : m_errorText->text();
}

void InsightsHome::showState()
{
    const InsightsModel &insights = m_model.insights();
    const std::optional<QString> &error = insights.error();
    // The order decides. A page that can be shown wins over everything, so a failed refresh keeps
    // the old insights on screen. A pending first build wins over an error, which then stays out
    // of sight; loading is what remains when nothing else is known.
    if (hasMain(insights))
        m_state = State::page;
    else if (insights.pending())
        m_state = State::pending;
    else if (error)
        m_state = State::failed;
    else
        m_state = State::loading;

    // With a page the error stands above it as a failed refresh; without one it takes the page's
    // place as a failed load.
    const bool showsError = error && (m_state == State::page || m_state == State::failed);
    m_errorRow->setVisible(showsError);
    if (showsError) {
        m_errorText->setText((m_state == State::page ? QStringLiteral("Couldn’t refresh insights: ")
                                                     : QStringLiteral("Couldn’t load insights: "))
                             + *error);
        // Alone on the page, the error row gets 30 above and below; over the insights it adds no
        // height.
        const int padding = m_state == State::failed ? failurePadding : 0;
        m_errorRow->layout()->setContentsMargins(0, padding, 0, padding);
    }

    m_message->setVisible(m_state == State::pending || m_state == State::loading);
    if (m_state == State::pending) {
        m_message->setText(QStringLiteral("Looking through your library for the first time…"));
        // The object name follows the state, so the same label is found as insights.pending or
        // insights.loading.
        m_message->setObjectName(QStringLiteral("insights.pending"));
    } else if (m_state == State::loading) {
        m_message->setText(QStringLiteral("Loading…"));
        m_message->setObjectName(QStringLiteral("insights.loading"));
    }

    if (m_state != State::page) {
        // Out of the page at once; deleted later, as a click inside it may be what led here.
        if (m_body) {
            m_body->hide();
            m_body->setParent(nullptr);
            m_body->deleteLater();
            // The view state goes with the old body: the next one starts again at shuffle 0, with
            // no picked year or name tab.
            m_body = nullptr;
        }
        return;
    }
    if (!m_body) {
        m_body = new InsightsBody(m_model, m_actions, this);
        m_column->addWidget(m_body);
        // Shown with this view at once, not at the layout's next turn.
        m_body->show();
    }
    // Reached only in the page state, so the response and its main part are there. This also runs
    // when just the error or the pending flag changed; the body then gets the same answer with a
    // new moment and rebuilds only what differs.
    m_body->setAnswer(*insights.response(), m_model.now());
}

// Needs no result from the call: the signals connected in the constructor bring the outcome to
// showState.
void InsightsHome::retry()
{
    // Started and left to run: the model's state shows the outcome, and the model joins a load
    // that is already asking.
    [[maybe_unused]] QCoro::Task<> load = m_model.insights().refresh();
}

InsightsFresh::InsightsFresh(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("insights.fresh"));
    // Keeps fontMetrics() in paintEvent on the same font that sizeHint measures with.
    setFont(freshFont());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    InsightsModel &insights = model.insights();
    connect(&insights, &InsightsModel::responseChanged, this, &InsightsFresh::refresh);
    connect(&insights, &InsightsModel::loadingChanged, this, &InsightsFresh::refresh);
    refresh();
}

// Empty until there is a main part, so a first load shows no "Updating…" here. The age is worked
// out against the model's clock at each call, so the text can change without any signal.
QString InsightsFresh::text() const
{
    const InsightsModel &insights = m_model.insights();
    if (!hasMain(insights))
        return {};
    if (insights.loading())
        return QStringLiteral("Updating…");
    return QStringLiteral("Updated ")
        + InsightsMath::ago(insights.response()->main->computedAt, m_model.now());
}

QSize InsightsFresh::sizeHint() const
{
    return QSize(painting::textWidth(freshFont(), text()), QFontMetrics(freshFont()).height());
}

QSize InsightsFresh::minimumSizeHint() const
{
    // A width of 0 allows the line to be squeezed; paintEvent then elides the text.
    return QSize(0, QFontMetrics(freshFont()).height());
}

void InsightsFresh::paintEvent(QPaintEvent *)
{
    // Taken once, so the comparison and the drawing use the same text even if the age moves on in
    // between. If the text has grown, this paint still elides it to the old width, and the
    // layout's answer brings the new one.
    const QString shown = text();
    // The age moves on between answers: a new text asks the layout for its width again.
    if (shown != m_sizedText)
        followText();
    QPainter painter(this);
    painter.setFont(freshFont());
    painter.setPen(Palette::inkFaint.resolved(this));
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter,
                     fontMetrics().elidedText(shown, Qt::ElideRight, width()));
}

void InsightsFresh::followText()
{
    // Remembering the text is what stops paintEvent from asking the layout again at every paint.
    m_sizedText = text();
    setAccessibleName(m_sizedText);
    updateGeometry();
}

void InsightsFresh::refresh()
{
    const InsightsModel &insights = m_model.insights();
    PageParts::setShown(this, hasMain(insights));
    // Stays empty when the answer has no refresh part or its date cannot be read.
    QString nextCheck;
    if (hasMain(insights) && insights.response()->refresh) {
        if (const std::optional<QDateTime> next
            = InsightsMath::internetDateTime(insights.response()->refresh->nextCheck)) {
            nextCheck
                = InsightsMath::mediumDateShortTime(*next, QTimeZone::systemTimeZone(), QLocale());
        }
    }
    setPlainToolTip(this, freshHelp + nextCheck);
    followText();
    // updateGeometry only tells the layout. A text of the same width, or a changed colour of the
    // same size, still needs a repaint.
    QWidget::update();
}

InsightsFootnote::InsightsFootnote(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_issues(new TextLabel(QStringLiteral("Some insights couldn’t be read"), TextStyle::callout,
                             QFont::Normal, Palette::inkFaint, this))
{
    setObjectName(QStringLiteral("insights.footnote"));
    // Wraps on narrow pages, unlike the line about unread insights below it.
    auto *note = new WrappingLabel(
        QStringLiteral("Insights are rebuilt at most once a day, and only when something in your "
                       "library changed. The count at the top is live."),
        TextStyle::callout, QFont::Normal, Palette::inkFaint, this);
    note->setAlignment(Qt::AlignCenter);
    m_issues->setObjectName(QStringLiteral("insights.issues"));
    m_issues->setAlignment(Qt::AlignCenter);
    QVBoxLayout *column = PageParts::column(this, 4);
    column->addWidget(note);
    column->addWidget(m_issues);
    connect(&model.insights(), &InsightsModel::responseChanged, this, &InsightsFootnote::refresh);
    refresh();
}

void InsightsFootnote::refresh()
{
    const InsightsModel &insights = m_model.insights();
    PageParts::setShown(this, hasMain(insights));
    // Shown from one decoding problem up. The main part is tested first, so response() is not
    // dereferenced when there is none.
    m_issues->setVisible(hasMain(insights) && insights.response()->decodeIssues >= 1);
}

// The three views are made apart so that the caller can place each where it wants; parent owns
// them all.
InsightsViews makeInsightsViews(AppModel &model, QWidget *parent)
{
    return {new InsightsFresh(model, parent),
            new InsightsHome(model, InsightsActions::forHome(model), parent),
            new InsightsFootnote(model, parent)};
}

} // namespace mavix
