/*
 * Registers the main window's own menu items and implements HelpActions. Outside programs and
 * files report failure as a message string, which is empty on success; the tell lambda shows a
 * non-empty string as a warning over the main window.
 */
#include "app/AppWindows.h"

#include "app/AppInfo.h"
#include "app/TFdaohang1.h"
#include "app/TFgy1.h"
#include "app/TFlikai1.h"
#include "data/ui/Messages.h"
#include "data/ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

void registerAppWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    r.set("N109", R::command([](WindowContext& c) {
              // The lock dialog lives on the stack and runs modally until it is closed.
              TFlikai1 lock(c.dm, c.session.name, &c.main);
              lock.exec();
          }));
    // N111 and N10 both close the main window.
    r.set("N111", R::command([](WindowContext& c) { c.main.close(); }));
    r.set("N10", R::command([](WindowContext& c) { c.main.close(); }));

    // Outside programs and files: when nothing opens, say what could not be opened.
    auto tell = [](WindowContext& c, const QString& failure) {
        if (!failure.isEmpty())
            Messages::warning(&c.main, failure);
    };
    r.set("N801",
          R::command([tell](WindowContext& c) { tell(c, HelpActions::startCalculator()); }));
    r.set("N804", R::command([tell](WindowContext& c) {
              tell(c, HelpActions::openFile(HelpActions::programFile(AppInfo::manualFile())));
          }));
    r.set("N805", R::command([tell](WindowContext& c) {
              tell(c, HelpActions::openFile(HelpActions::programFile(AppInfo::faqFile())));
          }));
    // The program has no web site of its own: the item shows what the about box says.
    r.set("N809", R::modal([](WindowContext& c) { return new TFgy1(&c.main); }));
    // The navigation chart is open from the start; its labels click the menu items.
    r.set("N806", R::atStart(R::child<TFdaohang1>(
                      [](WindowContext& c) { return new TFdaohang1(&c.main); })));
    // N810 opens the same about box as N809.
    r.set("N810", R::modal([](WindowContext& c) { return new TFgy1(&c.main); }));
}

namespace HelpActions {

// Tries the candidates in order and returns empty at the first that starts. names collects every
// candidate tried; failed collects only those found but not started. If only xcalc is found and it
// fails, the message names its path; if none is found, all six names are listed.
QString startCalculator() {
    static const char* const candidates[] = {"gnome-calculator", "kcalc", "galculator",
                                             "qalculate-gtk",    "xcalc", "mate-calc"};
    QStringList names, failed;
    for (const char* name : candidates) {
        names << QString::fromLatin1(name);
        const QString program = QStandardPaths::findExecutable(names.last());
        if (program.isEmpty())
            continue;
        if (QProcess::startDetached(program, {}))
            return {};
        // A failed start does not stop the search; the next candidate is still tried.
        failed << QDir::toNativeSeparators(program);
    }
    if (!failed.isEmpty())
        return QStringLiteral("打不开计算器程序：%1").arg(failed.join(QStringLiteral("、")));
    return QStringLiteral("找不到计算器程序（%1），请先安装一个桌面计算器。")
        .arg(names.join(QStringLiteral("、")));
}

QString programFile(const QString& fileName) {
    // Resolved against the executable's folder, not the working directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

QString openFile(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    // A missing file gets its own message before openUrl is tried.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("找不到文件：%1").arg(shown);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return QStringLiteral(
                   "打不开文件：%1\n电脑上没有能打开它的程序，请安装浏览器或文本查看程序，"
                   "或用文件管理器打开这个文件。")
            .arg(shown);
    // Empty means the desktop accepted the file.
    return {};
}

} // namespace HelpActions
