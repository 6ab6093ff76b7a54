#pragma once

#include <QWidget>

namespace mavix {

// The window's face while the session's first read waits for a keyring that has not answered:
// it says so, so that nobody takes a slow keyring for a start that did nothing.
class KeyringWaitView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString waitingText
        = QStringLiteral("Mavix is waiting for your desktop's keyring to answer…");

    explicit KeyringWaitView(QWidget *parent = nullptr);
};

} // namespace mavix
