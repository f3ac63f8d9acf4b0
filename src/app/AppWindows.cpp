#include "app/AppWindows.h"

#include "app/AppInfo.h"
#include "app/TFdaohang1.h"
#include "app/TFgy1.h"
#include "app/TFlikai1.h"
#include "data/ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

void registerAppWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    r.set("N109", R::command([](WindowContext& c) {
        TFlikai1 lock(c.dm, c.session.name, &c.main);
        lock.exec();
    }));
    r.set("N111", R::command([](WindowContext& c) { c.main.close(); }));
    r.set("N10", R::command([](WindowContext& c) { c.main.close(); }));

    r.set("N801", R::command([](WindowContext&) { HelpActions::startCalculator(); }));
    r.set("N804", R::command([](WindowContext&) {
        HelpActions::openProgramFile(AppInfo::manualFile());
    }));
    r.set("N805", R::command([](WindowContext&) {
        HelpActions::openProgramFile(AppInfo::faqFile());
    }));
    // The program has no web site of its own: the item shows what the about box says.
    r.set("N809", R::modal([](WindowContext& c) { return new TFgy1(&c.main); }));
    // The navigation chart is open from the start; its labels click the menu items.
    r.set("N806", R::atStart(R::child<TFdaohang1>(
                      [](WindowContext& c) { return new TFdaohang1(&c.main); })));
    r.set("N810", R::modal([](WindowContext& c) { return new TFgy1(&c.main); }));
}

namespace HelpActions {

QString startCalculator() {
    static const char* const candidates[] = {"gnome-calculator", "kcalc", "galculator",
                                             "qalculate-gtk", "xcalc", "mate-calc"};
    for (const char* name : candidates) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return program;
    }
    return {};
}

void openProgramFile(const QString& fileName) {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace HelpActions
