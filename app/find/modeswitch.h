#pragma once

#include <QAbstractButton>
#include <QWidget>

namespace mavix {

class SearchModel;

// One segment of the mode switch: a symbol and a word, drawn raised while checked.
class ModeSegment : public QAbstractButton
{
    Q_OBJECT

public:
    ModeSegment(const QString &text, const QString &symbol, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    bool m_hovering = false;
};

// The switch between the two search modes, a segmented control titled "Search mode" (the title
// is only its accessible name): "Full" (meaning) and "Keywords" (every word). It edits
// SearchModel::keyword, which the settings page edits too, and follows it.
class ModeSwitch : public QWidget
{
    Q_OBJECT

public:
    static inline const QString helpText
        = QStringLiteral("Full search understands meaning; Keywords matches every word (Ctrl+/)");

    explicit ModeSwitch(SearchModel &search, QWidget *parent = nullptr);

    ModeSegment *fullSegment() const { return m_full; }
    ModeSegment *keywordSegment() const { return m_keyword; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showMode();

    SearchModel &m_search;
    ModeSegment *m_full;
    ModeSegment *m_keyword;
};

} // namespace mavix
