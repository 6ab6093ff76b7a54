/*
 * Builds a centred column that holds a brand header and two stages, e-mail and code, of which
 * exactly one is visible at a time. Typed text and presses go to the SignInFlow, and its signals
 * lead back into refresh(), which redraws both stages from the flow's state. The e-mail text
 * reaches the flow directly, while the code text passes through a filter first. The first show and
 * every stage change also start a delayed focus move, a coroutine that can outlast the widget and
 * is therefore governed by two stop sources.
 */
#include "account/signinview.h"

#include "account/accounttext.h"
#include "appcore/appmodel.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int columnSpacing = 14;
constexpr int headerSpacing = 8;
constexpr int headerExtraPadding = 6;
constexpr int markSide = 16;
constexpr qreal markRadius = 4;
constexpr TextStyle titleStyle = TextStyle::title2;
constexpr TextStyle bodyStyle = TextStyle::body;
constexpr TextStyle calloutStyle = TextStyle::callout;

// The small square in the accent colour before the name.
class BrandMark : public QWidget
{
public:
    BrandMark() { setFixedSize(markSide, markSide); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painting::fillRounded(painter, QRectF(rect()), markRadius, Palette::tint.resolved(this));
    }
};

// Gives back two things: the stage as the result and its layout through `column`. The stage has no
// parent yet; adding it to the constructor's stack gives it one, and the layout belongs to the
// stage.
QWidget *stageColumn(QVBoxLayout *&column)
{
    auto *stage = new QWidget;
    column = new QVBoxLayout(stage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(columnSpacing);
    return stage;
}

MavixButton *wideButton(const QString &text, const QString &objectName)
{
    auto *button = new MavixButton(text, MavixButton::Kind::Primary, MavixButton::Size::Regular);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setObjectName(objectName);
    return button;
}

} // namespace

// The flow has to exist before the stages are built, because their builders connect fields and
// buttons straight to it. It is a child of the screen and is deleted with it.
SignInView::SignInView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_flow(new SignInFlow(model, this))
{
    setObjectName(QStringLiteral("signin"));

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("signin.column"));
    // The padding lies inside the column, so it is added on both sides: 340 + 2 * 28 = 396, which
    // leaves the contents at most 340 wide.
    column->setMaximumWidth(columnWidth + 2 * columnPadding);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    stack->setSpacing(columnSpacing);
    stack->addWidget(buildHeader());
    m_emailStage = buildEmailStage();
    m_codeStage = buildCodeStage();
    stack->addWidget(m_emailStage);
    stack->addWidget(m_codeStage);

    // The column keeps its width and sits in the middle of the window.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The factor 100 against 1 and 1 gives the column nearly all of a narrow window, about 294 of
    // 300. Once it reaches its maximum width, the two stretches share the rest equally.
    row->addWidget(column, 100);
    row->addStretch(1);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addStretch(1);
    frame->addLayout(row);
    frame->addStretch(1);

    connect(m_flow, &SignInFlow::changed, this, &SignInView::refresh);
    connect(m_flow, &SignInFlow::busyChanged, this, &SignInView::refresh);
    // The new stage is made visible first, then the wait for its focus begins.
    connect(m_flow, &SignInFlow::stageChanged, this, [this] {
        refresh();
        focusStageLater();
    });
    // The signals only tell of later changes, so the starting state is drawn here. Both stages
    // must be built by now, since refresh() touches the widgets of each.
    refresh();
}

SignInView::~SignInView()
{
    // The order matters: stopping m_focusRun is what ends the sleep early, and a coroutine woken
    // by it must already find m_life stopped, so that it returns without touching the screen.
    m_life.request_stop();
    m_focusRun.request_stop();
}

QWidget *SignInView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    // Adds to the column's own spacing: 14 + 6 = 20 between the header and the stage below.
    row->setContentsMargins(0, 0, 0, headerExtraPadding);
    row->setSpacing(headerSpacing);
    row->addWidget(new BrandMark, 0, Qt::AlignVCenter);
    auto *name = new TextLabel(QStringLiteral("Mavix"), titleStyle, QFont::DemiBold, Palette::ink);
    row->addWidget(name, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return header;
}

QWidget *SignInView::buildEmailStage()
{
    QVBoxLayout *column = nullptr;
    QWidget *stage = stageColumn(column);

    m_emailField = new MavixField(QStringLiteral("Email"));
    m_emailField->setIcon(QStringLiteral("envelope"));
    m_emailField->setFieldID(QStringLiteral("signin.email"));
    m_emailField->lineEdit()->setInputMethodHints(
        Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_emailField->lineEdit()->setAccessibleName(QStringLiteral("Email"));
    m_sendButton = wideButton(sendText, QStringLiteral("signin.send"));
    m_sendErrorLabel
        = accountText({}, calloutStyle, Palette::danger, QStringLiteral("signin.sendError"), true);

    column->addWidget(accountText(emailPrompt, bodyStyle, Palette::inkSecondary,
                                  QStringLiteral("signin.emailPrompt"), true));
    column->addWidget(m_emailField);
    column->addWidget(m_sendButton);
    column->addWidget(m_sendErrorLabel);

    connect(m_emailField, &MavixField::textChanged, m_flow, &SignInFlow::setEmail);
    // Return reaches sendCode() without passing the button, so the button's enabled state doesn't
    // hold it back.
    connect(m_emailField, &MavixField::submitted, m_flow, &SignInFlow::sendCode);
    connect(m_sendButton, &MavixButton::clicked, m_flow, &SignInFlow::sendCode);
    return stage;
}

QWidget *SignInView::buildCodeStage()
{
    QVBoxLayout *column = nullptr;
    QWidget *stage = stageColumn(column);

    m_sentence = accountText({}, bodyStyle, Palette::inkSecondary,
                             QStringLiteral("signin.sentence"), true);
    m_codeField = new MavixField(QStringLiteral("Code"));
    m_codeField->setIcon(QStringLiteral("number"));
    m_codeField->setFieldID(QStringLiteral("signin.code"));
    // The hints steer input methods such as on-screen keyboards; they don't filter pasted text,
    // which is left to codeEdited().
    m_codeField->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText
                                                 | Qt::ImhSensitiveData);
    m_codeField->lineEdit()->setAccessibleName(QStringLiteral("Code"));
    m_verifyButton = wideButton(verifyText, QStringLiteral("signin.verify"));
    m_errorLabel
        = accountText({}, calloutStyle, Palette::danger, QStringLiteral("signin.error"), true);
    m_startOverButton
        = new MavixButton(startOverText, MavixButton::Kind::Ghost, MavixButton::Size::Small);
    m_startOverButton->setObjectName(QStringLiteral("signin.startOver"));

    column->addWidget(m_sentence);
    column->addWidget(m_codeField);
    column->addWidget(m_verifyButton);
    column->addWidget(m_errorLabel);
    column->addWidget(m_startOverButton, 0, Qt::AlignLeft);

    // Unlike the e-mail field, this one reports to the screen and not to the flow, so the flow is
    // handed only filtered text.
    connect(m_codeField, &MavixField::textChanged, this, &SignInView::codeEdited);
    connect(m_codeField, &MavixField::submitted, m_flow, &SignInFlow::verifyCode);
    connect(m_verifyButton, &MavixButton::clicked, m_flow, &SignInFlow::verifyCode);
    connect(m_startOverButton, &MavixButton::clicked, m_flow, &SignInFlow::startOver);
    return stage;
}

// Every change of the field passes through here. Storing the filtered text changes the field
// again, and that second pass finds nothing to remove; only a new code starts a check.
void SignInView::codeEdited(const QString &typed)
{
    const QString kept = SignInFlow::filteredCode(typed);
    if (kept != typed) {
        // The nested call made by setText() has already handed the code to the flow when this
        // returns; going on would hand it over a second time.
        m_codeField->setText(kept);
        return;
    }
    m_flow->setCode(kept);
}

// Keeps no state of its own and reads everything from the flow, so it may run after any signal, in
// any order and more than once.
void SignInView::refresh()
{
    const SignInFlow &flow = *m_flow;
    const bool emailStage = flow.stage() == SignInFlow::Stage::email;
    m_emailStage->setVisible(emailStage);
    m_codeStage->setVisible(!emailStage);
    // The fields follow the flow only where it changed them itself (going back empties the code).
    if (m_emailField->text() != flow.email())
        m_emailField->setText(flow.email());
    // The comparison also stops a loop, as setText() reports back to the flow, whose signals call
    // refresh() again. It spares the cursor too, which a needless setText() would move while the
    // user types.
    if (m_codeField->text() != flow.code())
        m_codeField->setText(flow.code());

    // Both stages share one busy flag, so the stage decides which button shows progress: during a
    // check this one keeps "Send code" while the other reads "Checking…".
    m_sendButton->setText(flow.busy() && emailStage ? sendingText : sendText);
    m_sendButton->setEnabled(flow.canSend());
    m_sendErrorLabel->setText(flow.sendError().value_or(QString()));
    m_sendErrorLabel->setVisible(flow.sendError().has_value());

    m_sentence->setText(flow.codeSentSentence());
    m_verifyButton->setText(flow.busy() && !emailStage ? checkingText : verifyText);
    m_verifyButton->setEnabled(flow.canVerify());
    m_errorLabel->setText(flow.error().value_or(QString()));
    m_errorLabel->setVisible(flow.error().has_value());
}

void SignInView::focusStageLater()
{
    // Replacing the source alone would not stop the old run, which would then sleep its full 80
    // ms. A stopped source can't be used again, hence the new one.
    m_focusRun.request_stop();
    m_focusRun = std::stop_source();
    // Nobody awaits the task. It runs on by itself, so the coroutine has to find out whether the
    // screen is still there.
    focusAfterDelay(m_focusRun.get_token(), m_life.get_token());
}

// A replaced run still moves the focus, to the field of the stage shown by then.
QCoro::Task<> SignInView::focusAfterDelay(std::stop_token replaced, std::stop_token life)
{
    // The guard, the clock and both tokens live in the coroutine's frame, so they stay usable
    // after the wait even if the screen has been deleted meanwhile.
    const QPointer<SignInView> self(this);
    const std::shared_ptr<Clock> clock = m_model.clock();
    co_await clock->sleep(focusDelay, replaced);
    // Only locals are read until this check has passed. `life` covers the time while the
    // destructor runs, when the QPointer is not yet cleared; the QPointer covers the time after.
    if (life.stop_requested() || !self)
        co_return;
    (m_flow->stage() == SignInFlow::Stage::email ? m_emailField : m_codeField)->setFocused(true);
}

void SignInView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show moves the focus; when the screen is shown again, the focus stays where
    // the user left it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    focusStageLater();
}

void SignInView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

} // namespace mavix
