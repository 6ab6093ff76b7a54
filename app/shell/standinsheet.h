#pragma once

#include <QDialog>

namespace mavix {

class MavixButton;

// A titled sheet with a line of plain text and a button that closes it: the face of a sheet
// whose own view is not in this build yet.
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
