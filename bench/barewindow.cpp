// The yardsticks of the start-up benchmark: a bare Qt Widgets window of the main window's default
// size, shown as soon as the application object exists; with --text it shows one line of text,
// so that the fonts load as for any window that writes something.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (QApplication::arguments().contains(QStringLiteral("--text")))
        window.setCentralWidget(new QLabel(QStringLiteral("Sign in to Mavix")));
    else
        window.setCentralWidget(new QWidget);
    window.resize(1180, 760);
    window.show();
    return app.exec();
}
