#include "find/saveview.h"

#include "appcore/appmodel.h"
#include "appcore/sessionwatch.h"
#include "records/savesurface.h"
#include "state/failuretext.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/sheetframe.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int contentSpacing = 10;
constexpr TextStyle noteStyle = TextStyle::callout;

QLabel *noteLabel(const QString &objectName, const PaletteColor &color)
{
    auto *label = new WrappingLabel({}, noteStyle, QFont::Normal, color);
    label->setObjectName(objectName);
    return label;
}

} // namespace

SaveView::SaveView(AppModel &model, SaveDraft draft, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_draft(std::move(draft))
{
    setObjectName(QStringLiteral("save.sheet"));
    setWindowTitle(sheetTitle);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);

    auto *frame = new SheetFrame(sheetTitle);
    frame->setContent(buildContent());
    m_cancel = new MavixButton(QStringLiteral("Cancel"), MavixButton::Kind::Secondary);
    m_cancel->setObjectName(QStringLiteral("save.cancel"));
    m_submit = new MavixButton(QStringLiteral("Save"), MavixButton::Kind::Primary);
    m_submit->setObjectName(QStringLiteral("save.submit"));
    frame->addFooterItem(m_cancel);
    frame->addFooterItem(m_submit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    connect(m_cancel, &MavixButton::clicked, this, &QDialog::reject);
    connect(m_submit, &MavixButton::clicked, this, &SaveView::submit);
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &SaveView::submit);
    }
    refresh();
}

SaveView::~SaveView() = default;

QWidget *SaveView::buildContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(contentSpacing);

    m_value = new MavixField(valuePrompt);
    m_value->setIcon(QStringLiteral("link"));
    m_value->setLines(MavixField::LineRange {1, 6});
    m_value->setFieldID(QStringLiteral("save.value"));
    m_value->setText(m_draft.value);
    // A link or a thought: the input method should neither guess words nor correct them.
    m_value->entry()->setInputMethodHints(Qt::ImhNoPredictiveText);
    m_note = new MavixField(notePrompt);
    m_note->setIcon(QStringLiteral("text.alignleft"));
    m_note->setLines(MavixField::LineRange {1, 4});
    m_note->setFieldID(QStringLiteral("save.note"));
    m_note->setText(m_draft.note);

    m_mode = noteLabel(QStringLiteral("save.mode"), Palette::inkFaint);
    m_paste = new MavixButton(QStringLiteral("Paste"), MavixButton::Kind::Secondary,
                              MavixButton::Size::Small);
    m_paste->setSymbol(QStringLiteral("doc.on.clipboard"));
    m_paste->setObjectName(QStringLiteral("save.paste"));
    m_errorLabel = noteLabel(QStringLiteral("save.error"), Palette::danger);

    column->addWidget(m_value);
    column->addWidget(m_note);
    column->addWidget(m_mode);
    column->addWidget(m_paste, 0, Qt::AlignLeft);
    column->addWidget(m_errorLabel);
    column->addStretch(1);

    connect(m_value, &MavixField::textChanged, this, [this](const QString &text) {
        m_draft.value = text;
        refresh();
    });
    connect(m_note, &MavixField::textChanged, this,
            [this](const QString &text) { m_draft.note = text; });
    connect(m_paste, &MavixButton::clicked, this, &SaveView::paste);
    return content;
}

bool SaveView::canSubmit() const
{
    return !m_busy && mode() != SaveInput::Case::empty;
}

void SaveView::submit()
{
    if (!canSubmit())
        return;
    m_error.reset();
    setBusy(true);
    runSave(m_draft);
}

// Runs on after the sheet is gone: the app model still shows its toast. Either may be gone when
// the save comes back (the model cancels its requests as it goes), so both are reached through
// the watch. A failed save's draft outlives the sheet and the session (a 401 ends it, and the
// draft waits for the next sign-in), so a failure is not bound to the session; a success closes
// the sheet only in the session it was made in.
QCoro::Task<> SaveView::runSave(SaveDraft draft)
{
    const SessionWatch<SaveView, AppModel> watching(this, &m_model);
    std::exception_ptr failure;
    try {
        co_await m_model.submitSave(draft.value, draft.note, SaveSurface::app);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watching.owner())
        co_return;
    if (failure) {
        keepFailedDraft(watching.owner()->presentation(), draft);
        if (!watching.caller())
            co_return;
        // A 401 has signed the application out; the sign-in shows instead of a message.
        if (!Failure::isSignedOut(failure))
            m_error = failureText(failure);
        setBusy(false);
        co_return;
    }
    if (!watching.current())
        co_return;
    accept();
    setBusy(false);
}

// Keeps what was typed where it outlives the sheet, but only while this draft is still the one
// presented: a cancel discarded it, and a newer sheet has its own text.
void SaveView::keepFailedDraft(Presentation &presentation, const SaveDraft &draft)
{
    if (const std::optional<SaveDraft> &presented = presentation.saveDraft();
        presented && presented->id == draft.id)
        presentation.setSaveDraft(draft);
}

QString SaveView::failureText(const std::exception_ptr &failure)
{
    const QString text = Failure::description(failure);
    return Failure::isTimedOut(failure) ? text + QLatin1Char(' ') + mayHaveSavedText : text;
}

void SaveView::paste()
{
    if (const std::optional<QString> text = m_model.desktop().readClipboardText())
        m_value->setText(*text);
}

void SaveView::setBusy(bool busy)
{
    if (m_busy == busy) {
        refresh();
        return;
    }
    m_busy = busy;
    refresh();
    emit busyChanged();
}

void SaveView::refresh()
{
    const SaveInput::Case current = mode();
    m_mode->setText(current == SaveInput::Case::url ? linkModeText : textModeText);
    m_mode->setVisible(current != SaveInput::Case::empty);
    m_paste->setVisible(current == SaveInput::Case::empty);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_submit->setText(m_busy ? QStringLiteral("Saving…") : QStringLiteral("Save"));
    m_submit->setEnabled(canSubmit());
}

// The sheet grows to what it shows (a value of several lines, a message of several lines
// under it) and is never smaller than its own minimum.
void SaveView::makeRoom()
{
    const QLayout *column = layout();
    QSize needed = column->totalMinimumSize();
    if (column->hasHeightForWidth())
        needed.setHeight(std::max(needed.height(), column->totalHeightForWidth(width())));
    setMinimumSize(needed.expandedTo(QSize(minimumWidth, minimumHeight)));
}

bool SaveView::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // The layout has taken its children's new sizes by now.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        makeRoom();
    return handled;
}

void SaveView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_draft.value.isEmpty())
        m_value->setFocused(true);
    else
        m_note->setFocused(true);
}

} // namespace mavix
