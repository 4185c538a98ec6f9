#include "app/StartUp.h"
#include "help/WebEngineSetup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    // The argument text is taken before QApplication removes the options it knows.
    const QString argumentText = StartUp::argumentText(argc, argv);
    WebEngineSetup::prepareBeforeApplication();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Foldertrek"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/icons/foldertrek.svg")));
    StartUp::Main(argumentText);
    return QApplication::exec();
}
