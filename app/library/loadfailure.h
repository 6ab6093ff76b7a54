#pragma once

#include <QWidget>

namespace mavix {

class MavixButton;
class TextLabel;

// A failed load and the way out: an optional heading, the service's message and "Try again".
// Stacked and centred where an empty list stands; in one row above the rows of a list whose
// reload failed, and under the last row when a further page failed.
class LoadFailure : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { Stacked, Row };

    LoadFailure(Shape shape, const QString &heading, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString heading() const;
    QString message() const;
    MavixButton *retryButton() const { return m_retry; }

signals:
    void retry();

private:
    TextLabel *m_heading;
    TextLabel *m_message;
    MavixButton *m_retry;
};

} // namespace mavix
