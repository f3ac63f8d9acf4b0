/*
 * Formats receipt fields and builds the plain-text ticket for a 32-column GBK printer. lines()
 * lays out the ticket text. bytes() converts each character to GBK through one shared iconv
 * converter and wraps at 32 bytes. write() sends the bytes to a device or appends them to a file.
 * Widths are counted in GBK bytes, so centring and wrapping treat a Chinese character as two
 * columns and an ASCII character as one.
 */
#include "sales/Receipt.h"

#include "core/AmountInCapitals.h"
#include "sales/SalesEntry.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

// A receipt counts as walk-in when its level equals the walk-in level that Customer::walkIn sets;
// lines() then leaves out the member block.
bool Receipt::isWalkIn() const { return dj == SalesEntry::walkInLevel(); }

QString Receipt::timeStamp() const {
    return printed.toString(QStringLiteral("yyyy-MM-dd  hh:mm:ss"));
}

// Capitals are made from the absolute value: hjje -5 gives the capitals of 5 followed by "(退)".
QString Receipt::capitalsText() const {
    const QString caps = AmountInCapitals(hjje.abs());
    return QStringLiteral("(大写)") + caps +
           (hjje.isNegative() ? QStringLiteral("(退)") : QString());
}

QString Receipt::quantityText(Money sl) { return sl.toShortString(); }
QString Receipt::amountText(Money m) { return m.toFixed2(); }

namespace TextTicket {

namespace {

// One converter for the run; iconv keeps state per descriptor, reset before each use.
class GbkConverter {
public:
    // When iconv_open fails, m_cd stays (iconv_t)-1 and every conversion returns nothing, so each
    // character prints as "?".
    GbkConverter() : m_cd(iconv_open("GBK", "UTF-8")) {}
    ~GbkConverter() {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    // One character (as UTF-8) in GBK, or nothing when GBK has no such character.
    std::optional<QByteArray> convert(const QByteArray& utf8) {
        if (m_cd == iconv_t(-1))
            return std::nullopt;
        // Calling iconv with null buffers resets the descriptor's shift state, so no state carries
        // over from the previous character.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Far more room than one character's GBK bytes needs.
        char out[16];
        char* in = const_cast<char*>(utf8.constData());
        size_t inLeft = size_t(utf8.size());
        char* o = out;
        size_t outLeft = sizeof out;
        // Fails when GBK has no such character or the input is left partly unconverted.
        if (iconv(m_cd, &in, &inLeft, &o, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        return QByteArray(out, int(sizeof out - outLeft));
    }

private:
    iconv_t m_cd;
};

// Created on first use and closed at program exit.
GbkConverter& converter() {
    static GbkConverter c;
    return c;
}

// The text's characters in GBK, one entry per character (a surrogate pair is one character).
QList<QByteArray> gbkCharacters(const QString& text) {
    QList<QByteArray> out;
    for (int i = 0; i < text.size();) {
        // A high surrogate at the very end has no partner and is taken alone; its conversion fails
        // and it becomes "?".
        const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray utf8 = text.mid(i, n).toUtf8();
        const std::optional<QByteArray> gbk = converter().convert(utf8);
        // An empty conversion is treated like a failed one.
        out.append(gbk && !gbk->isEmpty() ? *gbk : QByteArray("?"));
        i += n;
    }
    return out;
}

// Negative counts give an empty string.
QString blanks(int n) { return QString(std::max(0, n), u' '); }

const char* const Rule = "--------------------------------";

} // namespace

QByteArray toGbk(const QString& text) {
    QByteArray out;
    for (const QByteArray& c : gbkCharacters(text))
        out += c;
    return out;
}

// Example: "单号：" is three characters and six bytes; "12" is two.
int width(const QString& text) { return int(toGbk(text).size()); }

QStringList lines(const Receipt& r) {
    QStringList l;
    // A name 10 bytes wide gets (32 - 10) / 2 = 11 blanks; one 11 bytes wide gets 10, because the
    // odd column falls on the right.
    const int w = width(r.mcdy);
    // Centred by blanks, the left half of what is left (none for a name of 32 bytes or more).
    l << blanks(w < Columns ? (Columns - w) / 2 : 0) + r.mcdy;
    l << QString();
    l << QStringLiteral("单号：") + r.dh;
    l << QStringLiteral("日期：") + r.timeStamp();
    l << QString();
    l << QStringLiteral("品名      数量     单价     金额");
    l << QString::fromLatin1(Rule);
    for (const Receipt::Line& line : r.lines) {
        l << line.ppgg;
        // Example: quantity 2, price 3.5 and amount 7 print as ten blanks followed by
        // "2x3.50=7.00".
        l << blanks(10) + Receipt::quantityText(line.sl) + u'x' + Receipt::amountText(line.jg) +
                 u'=' + Receipt::amountText(line.je);
    }
    l << QString::fromLatin1(Rule);
    l << QStringLiteral("应付：人民币") + r.yse.toFixed1();
    l << QStringLiteral("付款：人民币") + r.zhifu.toFixed1();
    l << QStringLiteral("找零：人民币") + r.zhaoling.toFixed1();
    if (!r.isWalkIn()) {
        l << QStringLiteral("会员：") + r.hybm + u' ' + r.hymc;
        l << QStringLiteral("积分：") + r.bcjf.toShortString() + QStringLiteral(" 总分：") +
                 r.zjf.toShortString();
    }
    l << r.dybz3;
    l << r.dybz4;
    for (int i = 0; i < 6; ++i)
        l << QString(); // paper feed for tearing off
    return l;
}

// Example: 17 Chinese characters are 34 bytes; the first 16 fill 32 columns and the 17th starts a
// new line. A line of exactly 32 bytes stays whole, and an empty line gives only CR LF.
QByteArray bytes(const Receipt& r) {
    QByteArray out;
    for (const QString& line : lines(r)) {
        QByteArray current;
        for (const QByteArray& c : gbkCharacters(line)) {
            if (current.size() + c.size() > Columns) {
                out += current + "\r\n";
                current.clear();
            }
            current += c;
        }
        out += current + "\r\n";
    }
    return out;
}

std::optional<QString> write(const QString& device, const QByteArray& data) {
    const QString path = device.trimmed();
    if (path.isEmpty())
        return QStringLiteral("小票打印端口未设置");
    const QByteArray native = path.toLocal8Bit();
    // A device that is not there must not become a regular file in its place.
    const bool isDevice = path.startsWith(QStringLiteral("/dev/"));
    // O_APPEND keeps earlier tickets in a file; 0644 applies only when the file is created.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (isDevice ? 0 : O_CREAT | O_APPEND);
    int fd;
    // Retried while a signal interrupts the open.
    do
        fd = ::open(native.constData(), flags, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return QStringLiteral("无法打开小票打印端口 %1：%2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    const char* p = data.constData();
    qsizetype left = data.size();
    // Loops because write() may take only part of the data; p and left track what remains.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A write returning 0 makes no progress and is reported as EIO rather than looping
        // forever.
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            return QStringLiteral("写入小票打印端口 %1 失败：%2")
                .arg(path, QString::fromLocal8Bit(std::strerror(err)));
        }
        p += n;
        left -= n;
    }
    // An interrupted close is not reported, because the data has already been written.
    if (::close(fd) != 0 && errno != EINTR)
        return QStringLiteral("写入小票打印端口 %1 失败：%2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return std::nullopt;
}

} // namespace TextTicket
