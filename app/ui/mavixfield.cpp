/*
 * Keeps one text value, m_text, and shows it through an editor that is swapped between a
 * single-line and a growing one, or through a static line while a visual state is forced. Typing
 * arrives through onTextEdited() and program changes through setText(); both store the text, call
 * refresh() and then emit textChanged. refresh() derives visibility, colours and height from the
 * stored state, so a setter only has to store its value and call it. Keys and focus changes of the
 * editor reach the field through eventFilter().
 */
#include "ui/mavixfield.h"

#include "appearance/appearance.h"
#include "ui/environment.h"
#include "ui/fieldparts.h"
#include "ui/keyhint.h"
#include "ui/painting.h"
#include "ui/textstyle.h"
#include "ui/visualstate.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace mavix {

namespace {

constexpr int fieldHorizontalPadding = 8;
constexpr int multiLineVerticalPadding = 5;
constexpr int spacing = 6;
constexpr TextStyle fieldStyle = TextStyle::body;
constexpr qreal symbolSize = 12;
// The symbol of a several-line field sits in a frame this high at the top of the row.
constexpr int multiLineSymbolFrame = 18;

bool isReturn(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

MavixField::MavixField(const QString &prompt, QWidget *parent)
    : QWidget(parent)
    , m_prompt(prompt)
    , m_row(new QHBoxLayout(this))
    , m_symbol(new SymbolView(symbolSize, this))
    , m_static(new StaticLine(this))
    , m_clear(new ClearButton(this))
    , m_keyHint(new KeyHint({}, false, this))
    , m_border(Palette::line)
{
    m_row->setSpacing(spacing);
    m_row->addWidget(m_symbol);
    m_row->addWidget(m_static, 1);
    m_row->addWidget(m_clear);
    m_row->addWidget(m_keyHint);
    m_symbol->hide();
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_Hover);
    // The editor inside takes the focus; the field itself only forwards a click to it.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&m_border, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
    // Clearing goes through setText(), so the editor, the looks and textChanged follow as for
    // other program changes.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { setText(QString()); });
    // Comes last because it uses the row, the child widgets and the border transition set up
    // above.
    buildEntry();
}

MavixField::~MavixField() = default;

QString MavixField::text() const
{
    return m_text;
}

void MavixField::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Stored before the editor is written: the editor's own change signal then finds equal text in
    // onTextEdited() and stops there, so textChanged is not emitted twice.
    m_text = text;
    // An editor that already has the text is left alone, as setting it again would move the
    // cursor.
    if (m_lineEdit && m_lineEdit->text() != text)
        m_lineEdit->setText(text);
    if (m_textEdit && m_textEdit->toPlainText() != text)
        m_textEdit->setPlainText(text);
    refresh();
    emit textChanged(m_text);
}

void MavixField::setPrompt(const QString &prompt)
{
    m_prompt = prompt;
    if (m_lineEdit) {
        m_lineEdit->setPlaceholderText(prompt);
        m_lineEdit->setAccessibleName(prompt);
    }
    if (m_textEdit) {
        m_textEdit->setPrompt(prompt);
        m_textEdit->setAccessibleName(prompt);
    }
    // The static line may be showing the prompt, so it has to be filled again.
    refresh();
}

void MavixField::setIcon(const QString &symbol)
{
    m_icon = symbol;
    m_symbol->setSymbol(symbol);
    refresh();
}

void MavixField::setHint(const std::optional<QString> &keys)
{
    m_hint = keys;
    m_keyHint->setKeys(keys.value_or(QString()));
    refresh();
}

void MavixField::setLines(const std::optional<LineRange> &lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    buildEntry();
}

void MavixField::setOnKey(KeyHandler handler)
{
    m_onKey = std::move(handler);
}

void MavixField::setFieldID(const QString &identifier)
{
    m_fieldID = identifier;
    if (QWidget *editor = entry())
        editor->setObjectName(identifier);
}

// The entry is a QLineEdit for one line and a GrowingTextEdit for several; it is made anew
// when the lines change, keeping the text and the focus.
void MavixField::buildEntry()
{
    // Taken before the old editor goes, as m_focused follows that editor's focus events.
    const bool hadFocus = m_focused;
    delete m_lineEdit;
    // Other methods choose by which pointer is set, so both are cleared before one new editor is
    // made.
    m_lineEdit = nullptr;
    delete m_textEdit;
    m_textEdit = nullptr;
    QWidget *editor = nullptr;
    if (!m_lines) {
        m_lineEdit = new QLineEdit(this);
        m_lineEdit->setFrame(false);
        m_lineEdit->setTextMargins(0, 0, 0, 0);
        m_lineEdit->setPlaceholderText(m_prompt);
        m_lineEdit->setText(m_text);
        // Connected after the text is set, so filling a new editor is not taken for an edit.
        connect(m_lineEdit, &QLineEdit::textChanged, this, &MavixField::onTextEdited);
        // Return in the several-line editor has no such signal here; eventFilter() emits submitted
        // for it.
        connect(m_lineEdit, &QLineEdit::returnPressed, this, &MavixField::submitted);
        editor = m_lineEdit;
    } else {
        m_textEdit = new GrowingTextEdit(m_lines->minimum, m_lines->maximum, this);
        m_textEdit->setPrompt(m_prompt);
        m_textEdit->setPlainText(m_text);
        connect(m_textEdit, &QPlainTextEdit::textChanged, this, &MavixField::onTextEdited);
        connect(m_textEdit, &GrowingTextEdit::heightChanged, this, &MavixField::applyHeight);
        editor = m_textEdit;
    }
    editor->setFont(textFont(fieldStyle));
    editor->setObjectName(m_fieldID);
    // The prompt is the field's label: screen readers name the field by it.
    editor->setAccessibleName(m_prompt);
    editor->setAutoFillBackground(false);
    editor->installEventFilter(this);
    // Placed just before the static line. The two share the same place and stretch, and refresh()
    // shows one of them at a time.
    m_row->insertWidget(m_row->indexOf(m_static), editor, 1);
    m_row->setAlignment(m_symbol, m_lines ? Qt::AlignTop : Qt::Alignment());
    m_symbol->setFixedHeight(m_lines ? multiLineSymbolFrame : m_symbol->sizeHint().height());
    applyColors();
    applyHeight();
    refresh();
    if (hadFocus)
        editor->setFocus(Qt::OtherFocusReason);
}

QWidget *MavixField::entry() const
{
    if (m_lineEdit)
        return m_lineEdit;
    return m_textEdit;
}

QPlainTextEdit *MavixField::textEdit() const
{
    return m_textEdit;
}

void MavixField::onTextEdited()
{
    const QString now = m_lineEdit ? m_lineEdit->text() : m_textEdit->toPlainText();
    // Equal text means setText() made the change, or that the edit left the text as it was.
    if (now == m_text)
        return;
    m_text = now;
    refresh();
    emit textChanged(m_text);
}

bool MavixField::isFocused() const
{
    return m_focused || forcedVisualState(this) == MavixVisualState::Focused;
}

void MavixField::setFocused(bool focused)
{
    // A request for focus is ignored while the field is disabled or static; giving focus up acts
    // only if the editor has it.
    QWidget *editor = entry();
    if (focused && isEnabled() && !isStatic())
        editor->setFocus(Qt::OtherFocusReason);
    else if (!focused && editor->hasFocus())
        editor->clearFocus();
}

bool MavixField::isHoverActive() const
{
    return m_hovering || forcedVisualState(this) == MavixVisualState::Hover;
}

bool MavixField::isStatic() const
{
    // Any forced state counts, hover as well as focus, and makes the field show its static line.
    return forcedVisualState(this).has_value();
}

bool MavixField::isClearButtonShown() const
{
    // isHidden() asks about this widget's own flag, so the answer holds even before the window is
    // shown, when isVisible() would be false.
    return !m_clear->isHidden();
}

bool MavixField::isHintShown() const
{
    return !m_keyHint->isHidden();
}

PaletteColor MavixField::borderColor() const
{
    // Focus wins over hover when both apply.
    if (isFocused())
        return Palette::inkFaint;
    if (isHoverActive())
        return Palette::lineStrong;
    return Palette::line;
}

// Brings every derived look in line with the state: which entry shows, the end item, the
// symbol's colour and the border.
void MavixField::refresh()
{
    const bool forced = isStatic();
    QWidget *editor = entry();
    if (editor) {
        // Nothing can be typed into the static line, so the hidden entry keeps no focus.
        if (forced && editor->hasFocus())
            editor->clearFocus();
        editor->setVisible(!forced);
    }
    m_static->setVisible(forced);
    if (forced) {
        m_static->setText(m_text.isEmpty() ? m_prompt : m_text,
                          m_text.isEmpty() ? Palette::inkFaint : Palette::ink);
    }
    // Read after the clearFocus() above, whose FocusOut passes through eventFilter() and can
    // change m_focused.
    const bool focused = isFocused();
    m_clear->setVisible(!m_text.isEmpty());
    // The hint needs an empty text and the clear button a non-empty one, so the two never show
    // together.
    m_keyHint->setVisible(m_text.isEmpty() && m_hint && !focused);
    m_symbol->setVisible(!m_icon.isEmpty());
    m_symbol->setColor(focused ? Palette::inkSecondary : Palette::inkFaint);
    m_border.setTarget(borderColor(), Motion::hover(), MotionPolicy::Substitute);
    // A forced state also changes the height, since a several-line field then falls back to one
    // line.
    applyHeight();
}

// The entry's palette is made from the field's appearance: Palette::ink text and a
// Palette::inkFaint prompt on the field's own background.
void MavixField::applyColors()
{
    QWidget *editor = entry();
    if (!editor)
        return;
    QPalette colors = editor->palette();
    // Taken from the field's palette, because the editor's palette carries the colours set here
    // before.
    const bool dark = Appearance::isDark(palette());
    colors.setColor(QPalette::Text, Palette::ink.resolved(dark));
    colors.setColor(QPalette::PlaceholderText, Palette::inkFaint.resolved(dark));
    // Lets the rounded surface painted by the field show behind the text.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Window, Palette::surface.resolved(dark));
    editor->setPalette(colors);
}

void MavixField::applyHeight()
{
    // The static line is one line high even in a several-line field, which keeps only its vertical
    // margins.
    if (!m_lines || isStatic()) {
        const int vertical = m_lines ? multiLineVerticalPadding : 0;
        m_row->setContentsMargins(fieldHorizontalPadding, vertical, fieldHorizontalPadding,
                                  vertical);
        setFixedHeight(painting::scaledForText(singleLineHeight));
        return;
    }
    m_row->setContentsMargins(fieldHorizontalPadding, multiLineVerticalPadding,
                              fieldHorizontalPadding, multiLineVerticalPadding);
    // An editor 60 high needs 60 + 2 * 5 = 70; the field never goes below the scaled single-line
    // height.
    const int content = m_textEdit->sizeHint().height() + 2 * multiLineVerticalPadding;
    setFixedHeight(std::max(painting::scaledForText(singleLineHeight), content));
}

QSize MavixField::sizeHint() const
{
    // The height is the one applyHeight() fixed, so that the layout's own proposal does not
    // compete with it.
    return QSize(QWidget::sizeHint().width(), height());
}

QSize MavixField::minimumSizeHint() const
{
    return QSize(QWidget::minimumSizeHint().width(), height());
}

bool MavixField::event(QEvent *event)
{
    // The forced state comes from around the field, so a new parent can change it too.
    if (event->type() == EnvironmentChangeEvent::eventType()
        || event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

bool MavixField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != entry())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // The handler sees the key before anything else and can keep even Return from submitting
        // or reaching the editor.
        if (m_onKey && m_onKey(*key) == KeyResult::Handled)
            return true;
        // Return submits the several-line field too; Shift or Alt with it starts a new line.
        if (m_textEdit && isReturn(*key)
            && !(key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
            emit submitted();
            // Stops the key here, or the editor would also insert a line break.
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const bool focused = event->type() == QEvent::FocusIn;
        // Only a real change is reported, and m_focused is set before refresh() and the signal so
        // that both see the new state.
        if (focused != m_focused) {
            m_focused = focused;
            refresh();
            emit focusedChanged(focused);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MavixField::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    refresh();
    QWidget::enterEvent(event);
}

void MavixField::leaveEvent(QEvent *event)
{
    m_hovering = false;
    refresh();
    QWidget::leaveEvent(event);
}

void MavixField::mousePressEvent(QMouseEvent *event)
{
    // A press on the symbol or the margins puts the cursor in the editor, as if the whole field
    // were the entry.
    if (isEnabled() && !isStatic())
        entry()->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void MavixField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            setGraphicsEffect(nullptr);
        } else {
            // An effect on the field fades its children along with the frame, which opacity set in
            // paintEvent() would not. setGraphicsEffect() takes ownership and deletes the effect
            // it replaces.
            auto *fade = new QGraphicsOpacityEffect(this);
            fade->setOpacity(disabledOpacity);
            setGraphicsEffect(fade);
        }
    }
    // applyColors() sets only the editor's palette, so it does not cause another palette change on
    // the field.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

void MavixField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painting::fillRounded(painter, bounds, cornerRadius, Palette::surface.resolved(this));
    // Uses the transition's current colour, so each step of a hover or focus change is drawn as it
    // runs.
    painting::strokeInside(painter, bounds, cornerRadius, 1, m_border.current().resolved(this));
}

} // namespace mavix
