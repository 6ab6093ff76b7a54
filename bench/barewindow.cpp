// The yardstick of the start-up benchmark: a bare Qt Widgets window of the main window's default
// size with a small form (a line edit, a button and a label in a column), shown as soon as the
// application object exists. Its text loads the fonts as any window that writes something does.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->addWidget(new QLineEdit);
    column->addWidget(new QPushButton(QStringLiteral("Sign In")));
    column->addWidget(new QLabel(QStringLiteral("Sign in to Mavix")));
    window.setCentralWidget(form);
    window.resize(1180, 760);
    window.show();
    return app.exec();
}
