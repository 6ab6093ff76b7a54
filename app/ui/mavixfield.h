#pragma once

#include "ui/animatedvalue.h"
#include "ui/palette.h"

#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

namespace mavix {

class ClearButton;
class GrowingTextEdit;
class KeyHint;
class StaticLine;
class SymbolView;

// The application's text field: a rounded box (radius 8, Palette::surface) holding an optional
// leading symbol, the text entry with its prompt, and at the end either a clear button (while
// there is text) or a key hint (while empty and unfocused). Its border is Palette::inkFaint while
// focused, Palette::lineStrong while hovered, Palette::line otherwise.
//
// One line (a QLineEdit, exactly 28 high) unless given a range of lines, in which case it is a
// QPlainTextEdit that grows between the two line counts. Return submits (emits submitted);
// in the several-line field Shift+Return or Alt+Return starts a new line.
//
// The key hook sees every key press (auto-repeats included, releases not) before the entry
// does; a press it reports handled stops there. With a forced visual state from an enclosing
// widget the entry is replaced by a static line of the text (or the prompt), so nothing can be
// typed. Disabled, the field is drawn at opacity 0.45, still shows hover, and a click does not
// focus it. Every text is shown as plain text.
class MavixField : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool focused READ isFocused WRITE setFocused NOTIFY focusedChanged)

public:
    enum class KeyResult { Handled, Ignored };
    using KeyHandler = std::function<KeyResult(const QKeyEvent &)>;
    struct LineRange
    {
        int minimum = 1;
        int maximum = 1;
        friend bool operator==(const LineRange &, const LineRange &) = default;
    };

    static constexpr qreal cornerRadius = 8;
    static constexpr int singleLineHeight = 28;
    static constexpr qreal disabledOpacity = 0.45;

    explicit MavixField(const QString &prompt = {}, QWidget *parent = nullptr);
    ~MavixField() override;

    QString text() const;
    void setText(const QString &text);
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &prompt);
    // A symbol name shown before the text; empty for none.
    QString icon() const { return m_icon; }
    void setIcon(const QString &symbol);
    std::optional<QString> hint() const { return m_hint; }
    void setHint(const std::optional<QString> &keys);
    std::optional<LineRange> lines() const { return m_lines; }
    void setLines(const std::optional<LineRange> &lines);
    void setOnKey(KeyHandler handler);
    // The accessibility identifier of the text entry (its object name).
    QString fieldID() const { return m_fieldID; }
    void setFieldID(const QString &identifier);

    // Whether the entry has the keyboard focus (or a focused state is forced).
    bool isFocused() const;
    // Gives the entry the focus, or takes it away.
    void setFocused(bool focused);
    bool isHovering() const { return m_hovering; }
    bool isHoverActive() const;

    // What is shown now, for callers and tests.
    QWidget *entry() const;
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QPlainTextEdit *textEdit() const;
    bool isStatic() const;
    bool isClearButtonShown() const;
    bool isHintShown() const;
    PaletteColor borderColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textChanged(const QString &text);
    void submitted();
    void focusedChanged(bool focused);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildEntry();
    void refresh();
    void applyColors();
    void applyHeight();
    void onTextEdited();

    QString m_prompt;
    QString m_icon;
    std::optional<QString> m_hint;
    std::optional<LineRange> m_lines;
    QString m_fieldID;
    KeyHandler m_onKey;
    QString m_text;
    bool m_hovering = false;
    bool m_focused = false;

    QHBoxLayout *m_row;
    SymbolView *m_symbol;
    QLineEdit *m_lineEdit = nullptr;
    GrowingTextEdit *m_textEdit = nullptr;
    StaticLine *m_static;
    ClearButton *m_clear;
    KeyHint *m_keyHint;
    ColorTransition m_border;
};

} // namespace mavix
