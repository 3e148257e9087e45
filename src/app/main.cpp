#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lirex"));
    QApplication::setOrganizationName(QStringLiteral("Brask"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lirex"));
    window.show();
    return app.exec();
}
