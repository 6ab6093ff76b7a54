#pragma once

#include <QObject>
#include <QPalette>
#include <QString>

class QSettings;

namespace mavix {

// The two appearance facts every drawn element follows: whether it is drawn dark, and whether
// the user asked for less motion.
//
// Dark is read from a palette: a window colour closer to black than to white is dark. A widget
// asks with its own palette, so a window given a dark palette draws dark while the rest of the
// application stays light; the application palette answers for everything else. Qt sends every
// widget a palette-change event when the application palette changes, so widgets repaint without
// help from here; this object only reports the change.
//
// Reduce motion is a setting of this application (default off), kept under reduceMotionKey.
class Appearance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    static inline const QString reduceMotionKey = QStringLiteral("mavix.reduceMotion");

    // The one instance of the process; made on first use, on the GUI thread.
    static Appearance &instance();

    static bool isDark(const QPalette &palette);
    // Whether the application palette is dark.
    bool isDark() const;

    bool reduceMotion() const { return m_reduceMotion; }
    // Storing an unchanged value tells nobody.
    void setReduceMotion(bool reduce);
    // Reads the setting (absent or unreadable: off).
    void loadSettings(const QSettings &settings);

signals:
    void darkChanged(bool dark);
    void reduceMotionChanged(bool reduce);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Appearance();

    bool m_dark = false;
    bool m_reduceMotion = false;
};

} // namespace mavix
