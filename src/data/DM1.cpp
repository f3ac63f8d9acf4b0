/*
 * Builds the data module's datasets on one Database, connects that database together with the shop
 * dataset, and finds datasets by name. make() adds each dataset to m_all, the list that
 * datasets(), dataset() and the destructor walk. connect() closes the database first, so calling
 * it again is a fresh attempt that replaces the earlier error text.
 */
#include "data/DM1.h"

// m_db is built from the folder before the body runs, so every dataset made here can be handed it.
TDM1::TDM1(const QString& folder, QObject* parent) : QObject(parent), m_db(folder) {
    setObjectName(QStringLiteral("DM1"));
    AQsp1 = make("AQsp1", "sp");
    AQkcfx1 = make("AQkcfx1", "sp");
    AQlb1 = make("AQlb1", "lb");
    AQdw1 = make("AQdw1", "dw");
    AQghs1 = make("AQghs1", "ghs");
    AQkh1 = make("AQkh1", "kh");
    AQdj1 = make("AQdj1", "dj");
    AQyg1 = make("AQyg1", "yg");
    AQzp1 = make("AQzp1", "zp");
    AQduihuan1 = make("AQduihuan1", "duihuan");
    AQcgfx1 = make("AQcgfx1", "cgfx");
    AQxsz1 = make("AQxsz1", "xsglz");
    AQxsc1 = make("AQxsc1", "xsglc");
    AQxsfx1 = make("AQxsfx1", "xsfx");
    AQrkfx1 = make("AQrkfx1", "rkfx");
    AQckfx1 = make("AQckfx1", "ckfx");
    AQrklx1 = make("AQrklx1", "rklx");
    AQcklx1 = make("AQcklx1", "cklx");
    AQyffx1 = make("AQyffx1", "yffx");
    AQysfx1 = make("AQysfx1", "ysfx");
    AQfkfx1 = make("AQfkfx1", "fkfx");
    AQskfx1 = make("AQskfx1", "skfx");
    AQszfx1 = make("AQszfx1", "szfx");
    AQszxm1 = make("AQszxm1", "szxm");
    AQcgtj1 = make("AQcgtj1", "cgtj1");
    AQxstj1 = make("AQxstj1", "xstj1");
    AQxstj2 = make("AQxstj2", "xstj2");
    AQyhsz1 = make("AQyhsz1", "yhsz");
    AQquanxian1 = make("AQquanxian1", "quanxian");
    ATdanwei1 = make("ATdanwei1", "danwei");
}

TDM1::~TDM1() {
    // Datasets go before the connection they read from.
    qDeleteAll(m_all);
    m_all.clear();
}

Dataset* TDM1::make(const char* name, const char* table) {
    auto* ds = new Dataset(m_db, QString::fromLatin1(name), QString::fromLatin1(table));
    m_all << ds;
    return ds;
}

// A linear search over m_all by the names given in the constructor; nullptr when no dataset has
// that name.
Dataset* TDM1::dataset(const QString& name) const {
    for (Dataset* d : m_all)
        if (d->name() == name)
            return d;
    return nullptr;
}

// m_connectError stays empty when open() fails without a text. The constructor passes no way to
// reach the database other than m_db, so this is the one place the shop row is first read.
bool TDM1::connect() {
    m_db.close();
    m_connectError.clear();
    if (m_db.open() != Database::OpenError::None) {
        m_connectError = m_db.openErrorText();
        return false;
    }
    try {
        ATdanwei1->open();
    } catch (const DbError& e) {
        m_connectError = e.message();
        return false;
    }
    // An open shop dataset with no row still fails, with its own message.
    if (ATdanwei1->isEmpty())
        m_connectError = QStringLiteral("数据库文件中没有店铺信息");
    return !ATdanwei1->isEmpty();
}

// Reopens the shop dataset only when it is closed. A failure to open throws out of here instead of
// returning a closed dataset.
Dataset& TDM1::danwei() {
    if (!ATdanwei1->isOpen())
        ATdanwei1->open();
    return *ATdanwei1;
}
