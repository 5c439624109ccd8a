// bare_qt_window: the bare Qt program the benchmarks compare the program
// with: a QMainWindow holding one label, nothing else, built with the same
// Qt. The benchmarks start it as they start the program, run for run.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
    window.show();
    return app.exec();
}
