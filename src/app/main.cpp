/*
 * Builds the guarded application, lets Startup prepare and run its steps, then shows the main
 * window across its screen and enters the event loop.
 */
#include "app/Startup.h"
#include "app/TFmain1.h"
#include "data/ui/GuardedApplication.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    Startup::prepareApplication(app);

    Startup startup(QCoreApplication::applicationDirPath());
    // A failed startup ends the program with Startup's exit code before any window appears.
    if (!startup.run())
        return startup.exitCode();
    TFmain1* main = startup.mainWindow();
    // Fill the screen also where no window manager maximises the window.
    if (QScreen* screen = main->screen())
        main->setGeometry(screen->availableGeometry());
    main->showMaximized();
    return app.exec();
}
