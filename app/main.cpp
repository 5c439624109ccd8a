#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Parvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Parvane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Parvane"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
