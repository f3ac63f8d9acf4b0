#include "sheets/XlsReader.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A double as the shortest decimal that reads back as the same double, so 1.23454999 stays
// 1.23454999 and money rounds it once (to 1.2345), as it would from an .xlsx file.
QString doubleText(double d) {
    if (!std::isfinite(d))
        return {};
    return plainNumber(QString::number(d, 'g', QLocale::FloatingPointShortest));
}

bool readHere(const QString& path, const QString& sheet, const SheetRowHandler& onRow,
              QString* error) {
    const void* handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    struct Closer {
        const void*& h;
        ~Closer() {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    if (freexl_open(name.constData(), &handle) != FREEXL_OK) {
        *error = QStringLiteral("文件已损坏或不是Excel文件");
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        sheets = 0;
    int found = -1;
    for (unsigned short i = 0; i < sheets && i < 65535; ++i) {
        const char* sheetName = nullptr;
        if (freexl_get_worksheet_name(handle, i, &sheetName) == FREEXL_OK && sheetName &&
            QString::fromUtf8(sheetName) == sheet) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        *error = QStringLiteral("找不到名为 %1 的工作表").arg(sheet);
        return false;
    }
    unsigned int rowCount = 0;
    unsigned short colCount = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(found)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK) {
        *error = QStringLiteral("文件已损坏，无法读取工作表");
        return false;
    }
    QList<SheetCell> cells;
    for (unsigned int r = 0; r < rowCount; ++r) {
        cells.clear();
        for (unsigned short c = 0; c < colCount; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                *error = QStringLiteral("文件已损坏，无法读取第%1行").arg(r + 1);
                return false;
            }
            SheetCell cell;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell.type = SheetCell::Type::Number;
                cell.text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell.type = SheetCell::Type::Number;
                cell.text = doubleText(v.value.double_value);
                if (cell.text.isEmpty()) {
                    *error =
                        QStringLiteral("文件已损坏，第%1行第%2列的数值无效").arg(r + 1).arg(c + 1);
                    return false;
                }
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                const QString text = QString::fromUtf8(v.value.text_value);
                const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
                cell.type = d.isValid() ? SheetCell::Type::Date : SheetCell::Type::Text;
                cell.date = d;
                cell.text = d.isValid() ? d.toString(Qt::ISODate) : text;
                break;
            }
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_TIME:
                cell.type = SheetCell::Type::Text;
                cell.text = QString::fromUtf8(v.value.text_value);
                break;
            default:
                break;
            }
            if (cell.type == SheetCell::Type::Empty)
                continue;
            while (cells.size() < c)
                cells.append(SheetCell());
            cells.append(std::move(cell));
        }
        if (!cells.isEmpty() && !onRow(int(r + 1), cells))
            return false;
    }
    return true;
}

// libfreexl trusts the lengths and sizes a file declares (a damaged string length overruns a
// buffer of its own; the declared dimensions decide what it allocates). So it runs in a process
// of its own, the small program shop-xlsread started fresh (no copy of this one, whose other
// threads may hold locks), with a memory limit, and the rows come back through a pipe: a crash
// or a limit reached there is a damaged file here, never the end of the program.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHOP_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(SHOP_ASAN)
#define SHOP_ASAN 1
#endif
#ifndef SHOP_ASAN
#define SHOP_ASAN 0
#endif

namespace xlsChild {

constexpr qint64 kMemory = qint64(1) << 30; // address space the child may add
constexpr int kQuietMs = 60000;             // a child silent this long is stopped
constexpr quint32 kMaxFrame =
    64u << 20; // one row: 256 cells of at most 32767 characters, with room

bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

bool sendFrame(int fd, char kind, const QByteArray& payload) {
    char head[5] = {kind};
    const quint32 n = quint32(payload.size());
    std::memcpy(head + 1, &n, 4);
    return writeAll(fd, head, 5) && writeAll(fd, payload.constData(), size_t(payload.size()));
}

// Reads exactly n bytes, waiting at most kQuietMs for each part; false at the end or on silence.
bool readAll(int fd, char* data, size_t n) {
    while (n > 0) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kQuietMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t r = ::read(fd, data, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        data += r;
        n -= size_t(r);
    }
    return true;
}

bool serve(const QString& path, const QString& sheet, int fd) {
#if !SHOP_ASAN
    // The sanitizer reserves its shadow memory up front; a limit only makes sense without it.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(kMemory);
    const rlimit lim{limit, limit};
    setrlimit(RLIMIT_AS, &lim);
#endif
    bool ok = false;
    try {
        QString why;
        ok = readHere(
            path, sheet,
            [fd](int row, const QList<SheetCell>& cells) {
                QByteArray payload;
                QDataStream out(&payload, QIODevice::WriteOnly);
                out << qint32(row) << qint32(cells.size());
                for (const SheetCell& c : cells)
                    out << qint32(c.type) << c.text << c.date;
                return sendFrame(fd, 'R', payload);
            },
            &why);
        if (ok)
            ok = sendFrame(fd, 'D', {});
        else
            sendFrame(fd, 'E', why.toUtf8());
    } catch (...) {
        ok = false;
    }
    return ok;
}

} // namespace xlsChild

} // namespace

bool XlsReader::open(const QString& path, QString* error) {
    m_path = path;
    m_program = program();
    if (m_program.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法读取Excel文件：找不到读取程序 %1").arg(programName());
        return false;
    }
    return true;
}

bool XlsReader::readRows(const QString& sheet, const SheetRowHandler& onRow, QString* error) {
    QString ignored;
    if (!error)
        error = &ignored;
    if (m_program.isEmpty() && !open(m_path, error))
        return false;
    const QString damaged = QStringLiteral("文件已损坏或不是Excel文件");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = QStringLiteral("无法读取Excel文件：%1")
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The reader's standard output is the pipe; both ends close in it on exec.
    const QByteArray programFile = QFile::encodeName(m_program);
    const QByteArray fileName = QFile::encodeName(m_path);
    const QByteArray sheetName = sheet.toUtf8();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    char* const argv[] = {const_cast<char*>(programFile.constData()),
                          const_cast<char*>(fileName.constData()),
                          const_cast<char*>(sheetName.constData()), nullptr};
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, programFile.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        *error = QStringLiteral("无法读取Excel文件：%1")
                     .arg(QString::fromLocal8Bit(std::strerror(spawned)));
        return false;
    }
    struct Child {
        pid_t pid;
        int fd;
        bool finished = false;
        int status = 0;
        ~Child() {
            ::close(fd);
            if (!finished) {
                ::kill(pid, SIGKILL);
                wait();
            }
        }
        void wait() {
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            finished = true;
        }
    } child{pid, fds[0]};

    QList<SheetCell> cells;
    for (;;) {
        char head[5];
        quint32 n = 0;
        if (!xlsChild::readAll(child.fd, head, 5))
            break; // the child ended without a word (it crashed) or fell silent
        std::memcpy(&n, head + 1, 4);
        if (n > xlsChild::kMaxFrame)
            break;
        QByteArray payload(qsizetype(n), Qt::Uninitialized);
        if (!xlsChild::readAll(child.fd, payload.data(), n))
            break;
        if (head[0] == 'D') {
            child.wait();
            if (WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
                return true;
            break;
        }
        if (head[0] == 'E') {
            *error = QString::fromUtf8(payload);
            return false;
        }
        QDataStream in(payload);
        qint32 row = 0, count = 0;
        in >> row >> count;
        if (in.status() != QDataStream::Ok || count < 0 || count > 65536)
            break;
        cells.clear();
        bool sound = true;
        for (qint32 i = 0; i < count && sound; ++i) {
            qint32 type = 0;
            SheetCell c;
            in >> type >> c.text >> c.date;
            sound = type >= int(SheetCell::Type::Empty) && type <= int(SheetCell::Type::Error);
            c.type = SheetCell::Type(type);
            cells.append(std::move(c));
        }
        if (!sound || in.status() != QDataStream::Ok)
            break;
        if (!onRow(row, cells))
            return false;
    }
    *error = damaged;
    return false;
}

QString XlsReader::programName() { return QStringLiteral("shop-xlsread"); }

QString XlsReader::program() {
    // Beside the program; programs run from elsewhere in the build (tests, tools) find it where
    // the build puts every program.
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    folders << QStringLiteral(SHOP_PROGRAM_DIR);
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(programName()));
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return {};
}

bool XlsReader::serve(const QString& path, const QString& sheet, int fd) {
    return xlsChild::serve(path, sheet, fd);
}
