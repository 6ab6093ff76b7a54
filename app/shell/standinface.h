#pragma once

#include <QDialog>
#include <QWidget>

class QLabel;

namespace mavix {

class MavixButton;

// A plain face for a part of the window whose own view is not in this build yet: a heading and
// a line of plain text, centred on the window background.
class StandInFace : public QWidget
{
    Q_OBJECT

public:
    StandInFace(const QString &heading, const QString &text, QWidget *parent = nullptr);

    QString heading() const;
    QString text() const;
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_heading;
    QLabel *m_text;
};

// The same for a sheet: a titled sheet with a line of plain text and a button that closes it.
class StandInSheet : public QDialog
{
    Q_OBJECT

public:
    StandInSheet(const QString &title, const QString &text, const QString &closeText,
                 QWidget *parent = nullptr);

    MavixButton *closeButton() const { return m_close; }

private:
    MavixButton *m_close;
};

} // namespace mavix
