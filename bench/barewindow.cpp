// The yardstick of the start-up benchmark: a bare Qt Widgets window of the main window's default
// size, shown as soon as the application object exists.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(1180, 760);
    window.show();
    return app.exec();
}
