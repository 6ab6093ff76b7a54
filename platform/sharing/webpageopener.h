#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace mavix {

// Opens a web page in the desktop's browser through its opener program (`xdg-open`) and tells
// whether a browser took it, from the opener's exit status: 0 when it handed the page on,
// another status (no browser found, the browser failed to start) or an opener that does not
// start or crashes when not. Qt's own opening starts the opener detached and so says yes
// whenever the program merely started. The answer comes from the event loop once the opener
// ends, which, for a browser that was not running and stays in its foreground, is when that
// browser closes. The opener's output goes to the program's own; it reads nothing.
class WebPageOpener
{
public:
    explicit WebPageOpener(QString program = QStringLiteral("xdg-open"));

    // Starts the opener for `page`; `opened` (when set) is called once with the outcome. A
    // running opener belongs to the application object: at its end the opener is stopped, the
    // browser it started is not.
    void open(const QUrl &page, std::function<void(bool opened)> opened) const;

private:
    QString m_program;
};

} // namespace mavix
