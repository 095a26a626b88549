#pragma once
// The one application object of the benchmark program. Fonts, pictures and
// windows need one, and the first benchmark that needs it makes it: a
// QApplication, so that the window benchmarks can run whichever came first,
// set up as the program sets itself up, offscreen unless a platform is
// chosen.

#include "app/appsetup.h"

#include <QApplication>

namespace benchapp {

inline bool ensureApplication()
{
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_bibliothek";
        static char *argv[] = {name, nullptr};
        // The offscreen platform says for every raise() that it cannot.
        static const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (!message.startsWith(QStringLiteral("This plugin does not support")))
                    previous(type, context, message);
            });
        auto *application = new QApplication(argc, argv);
        app::setupApplication(*application);
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace benchapp
