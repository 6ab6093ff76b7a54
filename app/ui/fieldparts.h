#pragma once

#include "ui/palette.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

// The pieces MavixField is built of; nothing else uses them.

namespace mavix {

// A symbol drawn in one colour.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(qreal size, QWidget *parent = nullptr);
    void setSymbol(const QString &symbol);
    void setColor(const PaletteColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
    QString m_symbol;
    PaletteColor m_color = Palette::inkFaint;
};

// The field's clear button: the "xmark.circle.fill" symbol in Palette::inkFaint. It never takes
// the focus, so clearing leaves the focus where it was.
class ClearButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ClearButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One line of text that cannot be edited, elided at the end: the field's look under a forced
// visual state.
class StaticLine : public QWidget
{
    Q_OBJECT

public:
    explicit StaticLine(QWidget *parent = nullptr);
    void setText(const QString &text, const PaletteColor &color);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    PaletteColor m_color = Palette::ink;
};

// A plain-text entry that is as high as its lines, within a range of line counts; past the
// largest count it scrolls. Empty, it is as high as its prompt's lines, so the prompt shows
// whole. Text that fits shows from its first line.
class GrowingTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    GrowingTextEdit(int minimumLines, int maximumLines, QWidget *parent = nullptr);
    // The text shown while the entry is empty (QPlainTextEdit's placeholder).
    void setPrompt(const QString &prompt);
    // The number of lines the entry is high now.
    int visibleLines() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int contentLines() const;
    int promptLines() const;
    qreal lineHeight() const;
    void contentsChanged();
    void showFromTheTopWhenItFits();

    int m_minimumLines;
    int m_maximumLines;
    int m_shownLines = 0;
};

} // namespace mavix
