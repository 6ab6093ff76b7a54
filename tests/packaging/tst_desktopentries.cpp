// What `cmake --install` registers with the desktop: the desktop entries, each naming the
// installed icon and each valid by desktop-file-validate, and the icons themselves.

#include "uitest.h"

#include "ui/appicon.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;

namespace {

// The keys of an entry's main group, as written.
QMap<QString, QString> desktopKeys(const QString &path)
{
    QFile file(path);
    QMap<QString, QString> keys;
    // An unreadable file gives an empty map, so a caller should compare at least one expected
    // value: a check that a key is absent would pass on its own.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool mainGroup = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each group header switches reading on or off, so keys of other groups, such as desktop
        // actions, cannot replace the main ones. A key line is split at its first equals sign
        // only: "Exec=a --b=c" gives the key Exec and the value "a --b=c".
        if (line.startsWith('['))
            mainGroup = line == QLatin1String("[Desktop Entry]");
        else if (mainGroup && line.contains('='))
            keys.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return keys;
}

// How much of an image is drawn (not transparent).
double coverage(const QImage &image)
{
    // Counts every pixel with alpha above 0, so faint edge pixels count in full. The image must
    // not be empty, since its size is the divisor.
    qsizetype drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    }
    return double(drawn) / double(image.width() * image.height());
}

} // namespace

class TestDesktopEntries : public QObject
{
    Q_OBJECT

private:
    // One install shared by all the tests and deleted along with this object.
    QTemporaryDir m_prefix;

    QString installed(const QString &path) const { return m_prefix.filePath("share/" + path); }

private slots:
    void initTestCase()
    {
        QProcess install;
        // Installs just the desktop component, into the temporary prefix, so the system's own
        // folders are left alone. QtTest runs this before the other tests and skips them if it
        // fails.
        install.start(QStringLiteral(MAVIX_CMAKE_COMMAND),
                      {"--install", QStringLiteral(MAVIX_BUILD_DIR), "--prefix", m_prefix.path(),
                       "--component", "desktop"});
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    }

    void everyEntryIsValidAndNamesTheIcon()
    {
        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        if (validate.isEmpty())
            QSKIP("desktop-file-validate is not installed (desktop-file-utils)");
        QStringList entries;
        QDirIterator files(m_prefix.path(), {"*.desktop"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            entries.append(files.next());
        // The directory iterator promises no order. Sorted, "mavix-share" and "mavix-widgets" come
        // before "mavix.desktop", because a hyphen sorts before a dot. The whole list is compared,
        // so a new entry has to be added here too.
        entries.sort();
        QCOMPARE(entries,
                 QStringList({installed("applications/mavix-share.desktop"),
                              installed("applications/mavix-widgets.desktop"),
                              installed("applications/mavix.desktop"),
                              installed("krunner/dbusplugins/codes.brenz.mavix.search.desktop")}));
        for (const QString &entry : std::as_const(entries)) {
            QProcess check;
            check.start(validate, {entry});
            QVERIFY(check.waitForFinished(30000));
            // Both streams are joined so that a complaint is found on either, and so that the
            // failure message shows it. Output without the word "error", such as a hint, does not
            // fail the test.
            const QByteArray report = check.readAllStandardOutput() + check.readAllStandardError();
            QVERIFY2(check.exitCode() == 0 && !report.contains("error"),
                     qPrintable(entry + ": " + QString::fromUtf8(report)));
            QCOMPARE(desktopKeys(entry).value("Icon"), QString(AppIcon::name));
        }
        QVERIFY(QFile::exists(installed("icons/hicolor/scalable/apps/mavix.svg")));
        QVERIFY(QFile::exists(installed("icons/hicolor/symbolic/apps/mavix-symbolic.svg")));
    }

    // Listed among the programs and takes files and links, but claims no type: a claim would
    // make it what opens text files wherever the desktop sets no default.
    void shareEntryTakesFilesAndLinksButClaimsNoType()
    {
        const QMap<QString, QString> keys
            = desktopKeys(installed("applications/mavix-share.desktop"));
        // These two comparisons also prove that the file was read, which the checks for absent
        // keys below rely on.
        QCOMPARE(keys.value("Name"), QString("Save to Mavix"));
        QCOMPARE(keys.value("Exec"), QString("mavix-share %U"));
        QVERIFY(!keys.contains("MimeType"));
        QVERIFY(!keys.contains("NoDisplay"));
    }

    // The installed files and the copies the programs carry draw the same shapes.
    void iconsDraw_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QIcon>("bundled");
        QTest::newRow("application")
            << "icons/hicolor/scalable/apps/mavix.svg" << AppIcon::application();
        QTest::newRow("symbolic") << "icons/hicolor/symbolic/apps/mavix-symbolic.svg"
                                  << AppIcon::symbolic();
    }
    void iconsDraw()
    {
        QFETCH(QString, file);
        QFETCH(QIcon, bundled);
        // Both are drawn at the same size so that they can be compared pixel by pixel.
        const QImage fromFile = QIcon(installed(file)).pixmap(64, 64).toImage();
        const QImage carried = bundled.pixmap(64, 64).toImage();
        QVERIFY(!fromFile.isNull());
        QCOMPARE(carried, fromFile);
        // Of 64 x 64 = 4096 pixels, more than 1024 and fewer than about 3892 must be drawn. That
        // rules out a blank picture as well as a filled square.
        QVERIFY2(coverage(fromFile) > 0.25, "the icon draws its shape");
        QVERIFY(coverage(fromFile) < 0.95);
        // The 64 pixel icon with a margin of 8 on each side. These pictures are saved for people
        // to look at; nothing compares them.
        QImage shown(QSize(80, 80), QImage::Format_ARGB32);
        for (const bool dark : {false, true}) {
            shown.fill(dark ? QColor(0x0E0E10) : QColor(0xFAFAFA));
            QPainter painter(&shown);
            painter.drawImage(8, 8, fromFile);
            // Painting must end before the image is saved and filled again for the next
            // background.
            painter.end();
            test::savePng(
                shown,
                QStringLiteral("icon-%1-%2").arg(QTest::currentDataTag(), dark ? "dark" : "light"));
        }
    }

    // Once installed, the programs take the icons from the desktop's theme by name, so that
    // panels can recolour the tray's one-colour icon.
    void installedIconsComeFromTheTheme()
    {
        // Before the theme is set up the icon has no theme name, so a name found later must come
        // from the change below.
        QVERIFY(AppIcon::symbolic().name().isEmpty());
        // Search paths and theme name belong to the whole process, so they are kept here to be put
        // back.
        const QStringList paths = QIcon::themeSearchPaths();
        const QString theme = QIcon::themeName();
        // The install comes first, and the system's folder is there for the theme set next. Icons
        // that a theme lacks are looked up in hicolor, which is where the install puts its own.
        QIcon::setThemeSearchPaths(QStringList {installed("icons")} + paths
                                   + QStringList {"/usr/share/icons"});
        QIcon::setThemeName("Adwaita");
        const QString application = AppIcon::application().name();
        const QString symbolic = AppIcon::symbolic().name();
        // Put back before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the changed theme to later tests.
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(theme);
        QCOMPARE(application, QString(AppIcon::name));
        QCOMPARE(symbolic, QString(AppIcon::symbolicName));
    }
};

// Pixmaps and icon themes need a GUI application, so the guiless main would not do here.
QTEST_MAIN(TestDesktopEntries)
#include "tst_desktopentries.moc"
