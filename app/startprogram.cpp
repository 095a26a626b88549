#include "app/startprogram.h"

#include "app/appsetup.h"
#include "app/catalogfolder.h"
#include "catalogue/cataloguefile.h"
#include "catalogue/catalogue.h"
#include "mainwindow/frmbiblio.h"

#include <QApplication>

#include <future>

using catalogue::CatalogueFile;
using catalogue::Catalogue;
using catalogue::OpenedCatalogue;
using mainwindow::FrmBiblio;

namespace app {

StartedProgram::StartedProgram() = default;

StartedProgram::~StartedProgram() = default;

std::unique_ptr<StartedProgram> startProgram(QApplication &app, const StartRequest &request)
{
    setupApplication(app);
    if (request.folder == StartRequest::Folder::Own
        && !enterOwnFolder(installedReadme(QCoreApplication::applicationDirPath())))
        return nullptr;

    auto program = std::make_unique<StartedProgram>();
    program->state = std::make_unique<Catalogue>();
    std::future<OpenedCatalogue> reading = CatalogueFile::openInBackground();
    program->window = std::make_unique<FrmBiblio>(*program->state);
    program->window->load(reading);
    program->window->show();
    return program;
}

int runProgram(StartedProgram &program)
{
    // exit(), not quit(): quit() first asks every window to close, and the
    // viewer turns a close into its "Zurück". "Ende" ends at once, whatever
    // the open windows would answer.
    QObject::connect(
        program.window.get(), &FrmBiblio::endRequested, qApp, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    return QApplication::exec();
}

} // namespace app
