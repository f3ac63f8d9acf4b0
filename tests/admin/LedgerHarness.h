/*
 * Drives a seeded, weighted random sequence of shop operations through the sales, stock, finance
 * and redemption services, and keeps a model of product stock, member points and spend, gift
 * stock, open ledger rows and sales documents that is updated by the rules alone. prepare must run
 * first: it fixes the clock, writes a small shop in one transaction and loads the model from the
 * tables. run then draws one operation per step, lets it call a service, and applies the expected
 * change to the model unless the service refused. checkInvariants then compares the model with the
 * tables and queries the sales rows for consistency. Each breach goes into Figures, and the model
 * is reloaded from the tables so later steps are judged on their own.
 */
#pragma once

// The ledger harness: random but reproducible operations through the real services (sales with
// returns, holds and every payment case, un-audits and deletes; purchases and returns, stock-in
// and stock-out with their un-audits, changes and deletes; zeroing, replenishment, conversion;
// payables, receivables, payments and receipts with their reversals; redemptions), and after
// every step the invariants that must always hold, checked against a model the harness keeps by
// the rules alone:
//
// - every product's stock is its opening stock plus the movements that change it;
// - every member's points and spend follow their sales and redemptions, every gift's stock its
//   redemptions;
// - every ledger row is its opening amount less what settled it;
// - every settled sale has its posted rows and lines, no held one has posted rows;
// - PRAGMA integrity_check is ok.
//
// Header-only so that the short run in the tests and the 10,000-operation run under bench/ share
// it.

#include "core/Clock.h"
#include "core/Money.h"
#include "data/DM1.h"
#include "data/Database.h"
#include "data/Dataset.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>
#include <random>

#include "finance/Ledger.h"
#include "finance/OtherIncome.h"
#include "finance/Settlements.h"
#include "members/Redemptions.h"
#include "sales/Checkout.h"
#include "sales/SalesEntry.h"
#include "stock/StockDetail.h"
#include "stock/StockLines.h"

namespace LedgerHarness {

// Totals returned by Run::run; a step whose operation had no candidate counts in operations and
// perOperation but in neither applied nor refused.
struct Figures {
    // Every drawn step, including those that found nothing to act on.
    qint64 operations = 0;
    qint64 applied = 0;    // operations the services carried out
    qint64 refused = 0;    // refused with a message (nothing written)
    qint64 checks = 0;     // invariant checks run (one per kind per step)
    qint64 violations = 0; // invariant breaches, counted once per step and kind
    // Steps during whose checks at least one breach was reported; each such step triggers a
    // resync.
    qint64 violatingSteps = 0;
    // Draws per operation name, counted before the operation runs.
    QMap<QString, qint64> perOperation;
    QStringList findings; // each distinct breach once, with its first step and operation
};

// mv and moneyOf are a pair: values are bound as Money variants and read back from their raw
// integer form.
inline QVariant mv(Money m) { return QVariant::fromValue(m); }
inline Money moneyOf(const QVariant& v) { return Money::fromRaw(v.toLongLong()); }
// Two-decimal text, the form the finance entry fields take for amounts.
inline QString text2(Money m) { return m.toFixed2(); }

// One reproducible run on one database module; everything random comes from m_rng, so the same
// seed on the same starting file gives the same sequence of operations.
class Run {
public:
    // The seed alone fixes every later draw, because randomInt, randomKey and randomKeyWhere all
    // take their numbers from m_rng.
    Run(TDM1& dm, quint32 seed) : m_dm(dm), m_db(dm.db()), m_rng(seed) {}

    // The shop the operations start from; the model reads its opening figures from the file.
    void prepare() {
        // The clock is fixed to the run's current day, so every date the services stamp follows
        // m_day and not the wall clock.
        Clock::setFixed(QDateTime(m_day, QTime(9, 0)));
        // The whole fixture is written in one transaction and committed before the model reads it
        // back.
        Transaction tx(m_db);
        // Products alternate by index: odd ones get the first category label and the second unit,
        // even ones the others. Cost is 2 + i % 5 and stock 50 + 10 * (i % 4); for example, i = 7
        // gives cost 4, stock 80 and a stock amount of 320.
        for (int i = 0; i < ProductCount; ++i) {
            const Money cost = Money(2 + i % 5);
            const Money stock = Money(50 + 10 * (i % 4));
            m_db.exec(
                QStringLiteral("insert into sp (lb,txm,ppgg,dw,jj,xj,kcsl,kcjg,kcje,jfjs,ztbj) "
                               "values(?,?,?,?,?,?,?,?,?,?,?)"),
                {i % 2 ? QStringLiteral("饮料") : QStringLiteral("未分类"), code(i),
                 QStringLiteral("货品%1").arg(i), unit(i), mv(cost),
                 mv(cost + Money::fromRaw(15500)), mv(stock), mv(cost), mv(stock * cost),
                 mv(Money(1)), i % 3 ? QStringLiteral("打折") : QStringLiteral("不打折")});
        }
        // A single grade row, which both member rows below refer to by name.
        m_db.exec(QStringLiteral("insert into dj (dj,zk) values('金卡',?)"),
                  {mv(Money::fromRaw(9000))});
        const char* names[] = {"王一", "赵二"};
        // Two members whose cards come from memberCard (9001 and 9002), each opened with 40 points
        // and no spend.
        for (int i = 0; i < 2; ++i)
            m_db.exec(QStringLiteral("insert into kh (bm,mc,dj,zk,zjf,zxf,ztbj) "
                                     "values(?,?,'金卡',?,?,0,'可用')"),
                      {memberCard(i), QString::fromUtf8(names[i]), mv(Money::fromRaw(9000)),
                       mv(Money(40))});
        // Gifts G0 to G2, each with 30 in stock; the last value, 3 + i, is also used by redeem
        // when it builds an entry.
        for (int i = 0; i < GiftCount; ++i)
            m_db.exec(QStringLiteral("insert into zp (txm,ppgg,dw,sl,jg,je,jfjs) "
                                     "values(?,?,'个',?,?,?,?)"),
                      {QStringLiteral("G%1").arg(i), QStringLiteral("赠品%1").arg(i), mv(Money(30)),
                       mv(Money(2)), mv(Money(60)), mv(Money(3 + i))});
        m_db.exec(QStringLiteral("insert into yg (xm) values(?)"), {Employee});
        m_db.exec(QStringLiteral("insert into ghs (mc) values(?)"), {Supplier});
        tx.commit();
        // The model starts from what the tables actually hold, not from the values written above.
        readOpeningFigures();
    }

    // Runs `count` operations, checking the invariants after each.
    Figures run(int count, const std::function<void(qint64)>& progress = {}) {
        // Operation weights are summed once; with the list built below the total is 93 (30 for
        // sales, 30 for the three stock books, 5 for stock detail, 22 for the two ledgers, 1 for
        // income and 5 for redemptions).
        const QList<Op> ops = operations();
        int totalWeight = 0;
        for (const Op& op : ops)
            totalWeight += op.weight;
        // A zero total weight ends the loop at once, which keeps the modulo below from dividing by
        // zero.
        for (int step = 0; step < count && totalWeight > 0; ++step) {
            // A new business day every 150 operations keeps the daily numbers short.
            if (step > 0 && step % 150 == 0) {
                m_day = m_day.addDays(1);
                Clock::setFixed(QDateTime(m_day, QTime(9, 0)));
            }
            // Weighted draw: the pick is reduced by each weight until it falls inside one. For
            // example, pick 35 passes sale (16), hold, checkout, un-audit (4 each) and delete (2),
            // which leaves 5; it then passes purchase (5), which leaves 0, and lands on purchase
            // un-audit.
            int pick = int(m_rng() % unsigned(totalWeight));
            // A fallback only; the pick is always below the total weight, so the loop always finds
            // an operation.
            const Op* op = &ops.first();
            for (const Op& o : ops) {
                if (pick < o.weight) {
                    op = &o;
                    break;
                }
                pick -= o.weight;
            }
            ++m_f.operations;
            ++m_f.perOperation[op->name];
            // The name and step are stored before running, so violation can label any breach
            // raised during the operation or during the checks.
            m_current = op->name;
            m_step = step;
            try {
                // An empty result means there was nothing to act on, and the step adds to neither
                // counter.
                const std::optional<bool> applied = op->run();
                if (applied.has_value())
                    ++(*applied ? m_f.applied : m_f.refused);
            } catch (const DbError& e) {
                violation(QStringLiteral("engine error: %1").arg(e.message()));
            } catch (const std::exception& e) {
                violation(QStringLiteral("exception: %1").arg(QString::fromUtf8(e.what())));
            }
            checkInvariants();
            if (progress)
                progress(step + 1);
        }
        return m_f;
    }

    // Every how many steps the full integrity check runs (1: every step).
    void setIntegrityEvery(int n) { m_integrityEvery = std::max(1, n); }

private:
    static constexpr int ProductCount = 12;
    static constexpr int GiftCount = 3;
    inline static const QString Employee = QStringLiteral("李营业");
    inline static const QString Supplier = QStringLiteral("供货商甲");
    // Two-digit, zero-padded product code: code(7) is "H07". modifyStockLine relies on this form
    // to read the index back.
    static QString code(int i) { return QStringLiteral("H%1").arg(i, 2, 10, QChar(u'0')); }
    static QString unit(int i) { return i % 2 ? QStringLiteral("箱") : QStringLiteral("个"); }
    // Member cards are "900" plus index + 1, so members 0 and 1 get 9001 and 9002.
    static QString memberCard(int i) { return QStringLiteral("900%1").arg(i + 1); }
    QString today() const { return m_day.toString(QStringLiteral("yyyy-MM-dd")); }

    // An operation as the run loop draws it: a name for the figures and findings, a weight for the
    // draw, and the action.
    struct Op {
        QString name;
        int weight;
        // Nothing: nothing to do (no candidate); true: applied; false: refused.
        std::function<std::optional<bool>()> run;
    };

    // --- the model -------------------------------------------------------------------------

    struct Doc {
        QString hybm, hymc;
        // bcjf is the sale's points from its totals; yse is the amount due, set only once checkOut
        // succeeds, and unauditSale subtracts it from the member's spend.
        Money bcjf, yse;
        // Quantities are signed, and a return line is negative, so subtracting them at checkout
        // also takes returned goods back into stock.
        QList<std::pair<QString, Money>> lines; // code, quantity
        bool settled = false;
    };
    struct Record {  // a stock line, settlement or redemption as the model knows it
        QString key; // product or gift code, or the bill number
        QString party;
        Money quantity; // or amount
        Money extra;    // redemption points
        bool audited = true;
        // Set for settlements only (0 for payments, 1 for receipts); stock lines and redemptions
        // leave it at 0.
        int side = 0;
    };

    QMap<QString, Money> m_stock;                // sp.txm -> kcsl
    // Member points first, spend second, in the same order as the columns read in
    // readOpeningFigures.
    QMap<QString, std::pair<Money, Money>> m_kh; // kh.bm -> zjf, zxf
    // Kept so that checkOut and unauditSale only move member figures when the sale names the card
    // together with the member's name.
    QMap<QString, QString> m_khName;             // kh.bm -> mc
    QMap<QString, Money> m_gifts;                // zp.txm -> sl
    // Index 0 holds bills owed to suppliers, index 1 bills owed by members, including the unpaid
    // rest of sales. At most one amount is kept per bill, which is why bills found twice are
    // quarantined.
    QMap<QString, Money> m_ledger[2];            // yffx, ysfx: dh -> qk
    QMap<QString, Doc> m_docs;                   // sales documents
    // Indexed by book number b: 0 purchases, 1 stock-in, 2 stock-out, the same order that book and
    // bookDataset use.
    QMap<qint64, Record> m_lines[3];             // cgfx, rkfx, ckfx by id
    QMap<qint64, Record> m_settlements[2];       // fkfx, skfx by id
    QMap<qint64, Record> m_redemptions;          // duihuan by id

    // Also called by resync, where it reads the current figures instead of the opening ones; it
    // only sets entries and never clears, so resync clears the maps before calling it.
    void readOpeningFigures() {
        for (const QVariantList& r : m_db.rows(QStringLiteral("select txm,kcsl from sp")))
            m_stock[r[0].toString()] = moneyOf(r[1]);
        for (const QVariantList& r : m_db.rows(QStringLiteral("select bm,mc,zjf,zxf from kh"))) {
            m_kh[r[0].toString()] = {moneyOf(r[2]), moneyOf(r[3])};
            m_khName[r[0].toString()] = r[1].toString();
        }
        for (const QVariantList& r : m_db.rows(QStringLiteral("select txm,sl from zp")))
            m_gifts[r[0].toString()] = moneyOf(r[1]);
    }

    // Uniform choice among all keys; walking the iterator costs linear time in the map size.
    // Returns nothing on an empty map, which the callers report as nothing to do.
    template <class Map> auto randomKey(const Map& map) -> std::optional<typename Map::key_type> {
        if (map.isEmpty())
            return std::nullopt;
        auto it = map.cbegin();
        std::advance(it, qsizetype(m_rng() % unsigned(map.size())));
        return it.key();
    }
    // Collects every key whose value meets the predicate and draws one of them uniformly; returns
    // nothing when none qualify.
    template <class Map, class Pred>
    auto randomKeyWhere(const Map& map, Pred pred) -> std::optional<typename Map::key_type> {
        QList<typename Map::key_type> keys;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (pred(it.value()))
                keys << it.key();
        if (keys.isEmpty())
            return std::nullopt;
        return keys[qsizetype(m_rng() % unsigned(keys.size()))];
    }
    // n must be positive: zero would be a modulo by zero.
    int randomInt(int n) { return int(m_rng() % unsigned(n)); }

    // Opens a dataset on every row of its table and makes the row with this id current.
    bool position(Dataset& ds, qint64 id) {
        // The dataset is reopened on the whole table, ordered by id, each time, and then scanned
        // in a linear search for the id.
        ds.open(SqlText(QStringLiteral("select * from %1").arg(ds.table()))
                    .add(QStringLiteral("order by id")));
        for (int r = 0; r < ds.count(); ++r)
            if (ds.id(r) == id) {
                ds.setCurrentRow(r);
                return true;
            }
        // A row the model still lists but the table lacks is a breach; the caller then reports
        // nothing to do.
        violation(QStringLiteral("row %1 of %2 is missing").arg(id).arg(ds.table()));
        return false;
    }

    // --- operations --------------------------------------------------------------------------

    QList<Op> operations() {
        QList<Op> ops;
        // Each lambda captures this, and the list is built anew for each run call; the stock and
        // ledger groups also capture their book or side index by value.
        ops << Op{QStringLiteral("sale"), 16, [this] { return newSale(false); }}
            << Op{QStringLiteral("hold"), 4, [this] { return newSale(true); }}
            << Op{QStringLiteral("checkout of a held sale"), 4, [this] { return settleHeld(); }}
            << Op{QStringLiteral("sale un-audit"), 4, [this] { return unauditSale(); }}
            << Op{QStringLiteral("sale delete"), 2, [this] { return deleteSale(); }};
        for (int b = 0; b < 3; ++b) {
            // Index b selects the name, the book and the dataset in one consistent order.
            const QString name = QStringList{"purchase", "stock-in", "stock-out"}[b];
            ops << Op{name, 5, [this, b] { return saveStockLine(b); }}
                << Op{name + QStringLiteral(" un-audit"), 2,
                      [this, b] { return reverseStockLine(b); }}
                << Op{name + QStringLiteral(" change"), 2, [this, b] { return modifyStockLine(b); }}
                << Op{name + QStringLiteral(" delete"), 1,
                      [this, b] { return deleteStockLine(b); }};
        }
        ops << Op{QStringLiteral("zeroing"), 1, [this] { return zero(); }}
            << Op{QStringLiteral("replenishment"), 2, [this] { return replenish(); }}
            << Op{QStringLiteral("conversion"), 2, [this] { return convert(); }};
        for (int side = 0; side < 2; ++side) {
            const QString name =
                side == 0 ? QStringLiteral("payable") : QStringLiteral("receivable");
            const QString settle =
                side == 0 ? QStringLiteral("payment") : QStringLiteral("receipt");
            ops << Op{name, 3, [this, side] { return addLedgerRow(side); }}
                << Op{settle, 5, [this, side] { return settleBill(side); }}
                << Op{settle + QStringLiteral(" reversal"), 2,
                      [this, side] { return reverseSettlement(side); }}
                << Op{settle + QStringLiteral(" delete"), 1,
                      [this, side] { return deleteSettlement(side); }};
        }
        ops << Op{QStringLiteral("income or expense"), 1, [this] { return addIncome(); }};
        ops << Op{QStringLiteral("redemption"), 3, [this] { return redeem(); }}
            << Op{QStringLiteral("redemption un-audit"), 1, [this] { return reverseRedemption(); }}
            << Op{QStringLiteral("redemption delete"), 1, [this] { return deleteRedemption(); }};
        return ops;
    }

    // A counter sale of one to four lines (a tenth of them returns) for a member or the walk-in
    // customer, held or checked out with a random payment case.
    std::optional<bool> newSale(bool holdIt) {
        const int who = randomInt(3);
        const SalesEntry::Customer customer =
            who == 2 ? SalesEntry::Customer::walkIn()
                     : SalesEntry::lookupCustomer(m_db, memberCard(who));
        // No number available counts as a refusal.
        const std::optional<QString> dh = SalesEntry::nextNumber(m_db, m_day);
        if (!dh)
            return false;
        Dataset& xsc = *m_dm.AQxsc1;
        SalesEntry::openLines(xsc, *dh, SalesEntry::Mode::New);
        Doc doc;
        const int lines = 1 + randomInt(4);
        for (int i = 0; i < lines; ++i) {
            // Products are picked with repeats allowed, so a document can hold the same code on
            // several lines.
            const auto product = SalesEntry::lookupProduct(m_db, code(randomInt(ProductCount)));
            if (!product) {
                violation(QStringLiteral("a product of the fixture is not found"));
                continue;
            }
            SalesEntry::Line line = SalesEntry::priceLine(*product, customer);
            // One line in ten gets quantity -1 (a return), the others 1 to 3; quantity 1 is the
            // default of priceLine, so only other quantities go through changeQuantityAndPrice,
            // which keeps the price.
            const int q = randomInt(10) == 0 ? -1 : 1 + randomInt(3);
            if (q != 1)
                SalesEntry::changeQuantityAndPrice(line, Money(q), line.jg);
            SalesEntry::appendLine(xsc, *dh, line);
            doc.lines.append({line.txm, line.sl});
        }
        const SalesEntry::Totals t = SalesEntry::totals(xsc);
        SalesEntry::Header h;
        h.dh = *dh;
        h.rq = today();
        h.zhidan = QStringLiteral("系统管理员");
        h.jsr = Employee;
        h.hybm = customer.hybm;
        h.hymc = customer.hymc;
        h.hjsl = t.sl;
        h.hjje = t.je;
        h.bcjf = t.bcjf;
        // A refused header discards the unsaved lines so the next document starts clean; nothing
        // has reached the model yet.
        if (Outcome r = SalesEntry::checkDocument(h, customer, xsc.count())) {
            SalesEntry::discardEdits(m_db, *dh);
            return false;
        }
        doc.hybm = h.hybm;
        doc.hymc = h.hymc;
        doc.bcjf = h.bcjf;
        // A held document enters the model unsettled: checkDocuments then expects no posted rows
        // for it, and settleHeld may pick it up later.
        if (holdIt) {
            SalesEntry::hold(m_db, h, SalesEntry::Mode::New, m_day);
            m_docs.insert(*dh, doc);
            return true;
        }
        // Inserted before checkout because checkOut reads this document's lines and member back
        // from m_docs; it is removed again if the checkout fails.
        m_docs.insert(*dh, doc);
        if (!checkOut(h, SalesEntry::Mode::New)) {
            m_docs.remove(*dh);
            SalesEntry::discardEdits(m_db, *dh);
            return false;
        }
        return true;
    }

    // 确定收款 with one of the payment cases: exact, short (the member's debt), more (change),
    // and for a return: paid back exactly, less (the shop's debt) or more.
    bool checkOut(const SalesEntry::Header& h, SalesEntry::Mode mode) {
        Checkout::Sale sale;
        sale.header = h;
        sale.mode = mode;
        sale.yse = Checkout::amountDue(h.hjje);
        // The gap is drawn in steps of 10000 raw units (1 to 20 steps), for a short or an over
        // payment.
        const Money off = Money::fromRaw(10000 * (1 + randomInt(20)));
        switch (randomInt(3)) {
        case 0:
            sale.zhifu = sale.yse;
            break;
        case 1:
            sale.zhifu = sale.yse - off;
            break;
        default:
            sale.zhifu = sale.yse + off;
        }
        const Checkout::PaymentCheck check = Checkout::checkPayment(sale.yse, sale.zhifu);
        // A payment the check would refuse is replaced by the exact amount due, so every checkout
        // that gets this far has a payment the check accepts.
        if (check.verdict == Checkout::PaymentCheck::Verdict::Refuse)
            sale.zhifu = sale.yse;
        // A failed settle leaves the model untouched; the caller decides what to undo.
        if (!Checkout::settle(m_db, sale, m_day))
            return false;
        Doc& doc = m_docs[h.dh];
        // The model: stock out by every line, the member row of this card and name gets the
        // points and the amount due, the unpaid rest is a receivable.
        for (const auto& [txm, sl] : doc.lines)
            m_stock[txm] -= sl;
        if (m_kh.contains(doc.hybm) && m_khName.value(doc.hybm) == doc.hymc) {
            m_kh[doc.hybm].first += doc.bcjf;
            m_kh[doc.hybm].second += sale.yse;
        }
        doc.yse = sale.yse;
        doc.settled = true;
        // The amount left unpaid becomes a receivable keyed by the sale's bill number, unless that
        // bill has been quarantined for a duplicate row.
        const Money rest = Checkout::receivable(sale.yse, sale.zhifu);
        if (!rest.isZero() && !m_quarantined[1].contains(h.dh))
            m_ledger[1][h.dh] = rest;
        return true;
    }

    std::optional<bool> settleHeld() {
        // Only unsettled documents qualify, which covers held sales and sales that were
        // un-audited.
        const auto dh = randomKeyWhere(m_docs, [](const Doc& d) { return !d.settled; });
        if (!dh)
            return std::nullopt;
        const auto held = SalesEntry::loadHeader(m_db, *dh);
        if (!held) {
            violation(QStringLiteral("held sale %1 cannot be loaded").arg(*dh));
            return std::nullopt;
        }
        // Reopened in modify mode so that the totals are recomputed from the lines saved under
        // this number.
        SalesEntry::openLines(*m_dm.AQxsc1, *dh, SalesEntry::Mode::Modify);
        SalesEntry::Header h = held->header;
        h.rq = today();
        const SalesEntry::Totals t = SalesEntry::totals(*m_dm.AQxsc1);
        h.hjsl = t.sl;
        h.hjje = t.je;
        h.bcjf = t.bcjf;
        // The model takes the recomputed points, because checkOut credits the member with
        // doc.bcjf.
        m_docs[*dh].bcjf = h.bcjf;
        return checkOut(h, SalesEntry::Mode::Modify);
    }

    // Reverses exactly what checkOut applied: the stock of each line, the member's points and
    // spend if the card and name match, and the sale's receivable.
    std::optional<bool> unauditSale() {
        const auto dh = randomKeyWhere(m_docs, [](const Doc& d) { return d.settled; });
        if (!dh)
            return std::nullopt;
        // A non-empty result is a refusal, and the model stays as it is.
        if (Checkout::unaudit(m_db, *dh))
            return false;
        Doc& doc = m_docs[*dh];
        for (const auto& [txm, sl] : doc.lines)
            m_stock[txm] += sl;
        if (m_kh.contains(doc.hybm) && m_khName.value(doc.hybm) == doc.hymc) {
            m_kh[doc.hybm].first -= doc.bcjf;
            m_kh[doc.hybm].second -= doc.yse;
        }
        // Dropped even if payments were made against it; checkLedgers would then report any row
        // the table still holds.
        m_ledger[1].remove(*dh);
        doc.settled = false;
        return true;
    }

    // Deleting a document takes its rows and its receivable, never its effects.
    std::optional<bool> deleteSale() {
        // Any document, settled or held, may be picked.
        const auto dh = randomKey(m_docs);
        if (!dh)
            return std::nullopt;
        Checkout::remove(m_db, *dh);
        m_docs.remove(*dh);
        m_ledger[1].remove(*dh);
        return true;
    }

    // Book order 0, 1, 2 matches m_lines and bookDataset; the direction of the returned book gives
    // the sign applied to stock.
    const StockLines::Book& book(int b) {
        return b == 0   ? StockLines::purchases()
               : b == 1 ? StockLines::stockIn()
                        : StockLines::stockOut();
    }
    Dataset& bookDataset(int b) {
        return b == 0 ? *m_dm.AQcgfx1 : b == 1 ? *m_dm.AQrkfx1 : *m_dm.AQckfx1;
    }
    // Fixed price text and a party chosen by book; the amount text comes from the same helper the
    // book uses, so price, quantity and amount agree.
    StockLines::Entry stockEntry(int b, int product, int quantity) {
        StockLines::Entry e;
        e.rq = today();
        e.party = b == 0   ? Supplier
                  : b == 1 ? QStringLiteral("盘盈入库")
                           : QStringLiteral("盘亏出库");
        e.jsr = Employee;
        e.txm = code(product);
        e.ppgg = QStringLiteral("货品%1").arg(product);
        e.dw = unit(product);
        e.jg = QStringLiteral("3.25");
        e.sl = QString::number(quantity);
        e.je = StockLines::amountText(e.jg, e.sl);
        return e;
    }
    int stockQuantity(int b) {
        // Purchases take returns (a negative quantity) now and then.
        const int q = 1 + randomInt(9);
        // Only purchases (b == 0) turn negative, about one time in six; for example q = 4 becomes
        // -4.
        return b == 0 && randomInt(6) == 0 ? -q : q;
    }

    std::optional<bool> saveStockLine(int b) {
        Dataset& ds = bookDataset(b);
        // Closed first, so that save in New mode starts on a fresh dataset and leaves the saved
        // row current, where the next line reads its id.
        ds.close();
        const int product = randomInt(ProductCount);
        const int q = stockQuantity(b);
        if (StockLines::save(ds, book(b), stockEntry(b, product, q), StockLines::Mode::New))
            return false;
        const qint64 id = ds.id(ds.currentRow());
        // A new line counts as audited, so it can be un-audited later; the stock moves by the
        // quantity times the book's direction.
        m_lines[b].insert(id, {code(product), {}, Money(q), {}, true, 0});
        m_stock[code(product)] += Money(q * book(b).direction);
        return true;
    }

    std::optional<bool> reverseStockLine(int b) {
        const auto id = randomKeyWhere(m_lines[b], [](const Record& r) { return r.audited; });
        if (!id || !position(bookDataset(b), *id))
            return std::nullopt;
        // A refusal leaves the record audited and the stock unchanged.
        if (StockLines::reverseAudit(bookDataset(b), book(b)))
            return false;
        Record& r = m_lines[b][*id];
        // Undoes exactly what the line added; with direction -1 and quantity 4 the product gets 4
        // back.
        m_stock[r.key] -= r.quantity * Money(book(b).direction);
        r.audited = false;
        return true;
    }

    std::optional<bool> modifyStockLine(int b) {
        // Only un-audited lines can be changed; the product is kept and only the quantity is
        // redrawn.
        const auto id = randomKeyWhere(m_lines[b], [](const Record& r) { return !r.audited; });
        if (!id || !position(bookDataset(b), *id))
            return std::nullopt;
        Record& r = m_lines[b][*id];
        // Recovers the product index from its code: "H07" gives 7.
        const int product = r.key.mid(1).toInt();
        const int q = stockQuantity(b);
        if (StockLines::save(bookDataset(b), book(b), stockEntry(b, product, q),
                             StockLines::Mode::Modify))
            return false;
        // Saving in modify mode leaves the line audited again, so the model applies the new
        // quantity afresh; the old effect was already taken away by the un-audit.
        r.quantity = Money(q);
        r.audited = true;
        m_stock[r.key] += Money(q * book(b).direction);
        return true;
    }

    std::optional<bool> deleteStockLine(int b) {
        // The model's stock is left as it is, whether the line was audited or not.
        const auto id = randomKey(m_lines[b]);
        if (!id || !position(bookDataset(b), *id))
            return std::nullopt;
        bookDataset(b).remove();
        m_lines[b].remove(*id);
        return true;
    }

    // 归零 on one category's list.
    std::optional<bool> zero() {
        Dataset& sp = *m_dm.AQkcfx1;
        // Picks one of the two category labels from the fixture; each holds six of the twelve
        // products.
        sp.open(StockDetail::categoryQuery(randomInt(2) ? QStringLiteral("饮料")
                                                        : QStringLiteral("未分类")));
        // The codes are read before zeroing, so the model knows exactly which rows the service was
        // shown.
        QStringList shown;
        for (int r = 0; r < sp.count(); ++r)
            shown << sp.text(r, sp.fieldIndex(QStringLiteral("txm")));
        if (StockDetail::zeroShown(sp, QStringLiteral("归零")))
            return false;
        for (const QString& txm : shown)
            m_stock[txm] = Money();
        return true;
    }

    std::optional<bool> replenish() {
        Dataset& sp = *m_dm.AQkcfx1;
        sp.open(StockDetail::openingQuery());
        // randomInt needs a non-empty list; the fixture's products keep it non-empty.
        sp.setCurrentRow(randomInt(sp.count()));
        // Read before the call, so the model credits the row that was current.
        const QString txm = sp.text(QStringLiteral("txm"));
        const int q = 1 + randomInt(20);
        if (StockDetail::replenish(sp, QString::number(q)))
            return false;
        m_stock[txm] += Money(q);
        return true;
    }

    // One unit of a product into `base` units of a product kept in the other unit.
    std::optional<bool> convert() {
        Dataset& sp = *m_dm.AQkcfx1;
        sp.open(StockDetail::openingQuery());
        const int from = randomInt(ProductCount);
        int to = randomInt(ProductCount);
        // Units alternate by parity, so moving to the next index always gives the other unit; (11
        // + 1) % 12 is 0, which flips parity as well. For example from = 4 and to = 6 becomes 7.
        if (unit(to) == unit(from))
            to = (to + 1) % ProductCount;
        // The search is by code, not by position, so the current row is the source product
        // whatever order the list has.
        const int row = sp.find(QStringLiteral("txm"), code(from));
        if (row < 0) {
            violation(QStringLiteral("product %1 missing from the stock list").arg(code(from)));
            return std::nullopt;
        }
        sp.setCurrentRow(row);
        StockDetail::Conversion c;
        c.txm = code(to);
        c.ppgg = QStringLiteral("货品%1").arg(to);
        c.dw = unit(to);
        const int base = 2 + randomInt(10);
        const int quantity = 1 + randomInt(3);
        c.base = QString::number(base);
        c.quantity = QString::number(quantity);
        if (StockDetail::convert(sp, c))
            return false;
        // The source loses quantity units and the target gains base times quantity; base 5 and
        // quantity 2 give -2 and +10.
        m_stock[code(from)] -= Money(quantity);
        m_stock[code(to)] += Money(base * quantity);
        return true;
    }

    // Side index 0 is suppliers and 1 is members, the same order as m_ledger, m_settlements and
    // m_quarantined.
    Finance::Side side(int s) { return s == 0 ? Finance::Side::Suppliers : Finance::Side::Members; }
    Dataset& ledgerDataset(int s) { return s == 0 ? *m_dm.AQyffx1 : *m_dm.AQysfx1; }
    Dataset& settlementDataset(int s) { return s == 0 ? *m_dm.AQfkfx1 : *m_dm.AQskfx1; }

    std::optional<bool> addLedgerRow(int s) {
        // A new bill number on the chosen side; none available counts as a refusal.
        const auto dh = Finance::nextNumber(m_db, side(s));
        if (!dh)
            return false;
        Finance::LedgerEntry e;
        e.dh = *dh;
        e.rq = m_day;
        const int member = randomInt(2);
        e.party = s == 0 ? Supplier : memberCard(member);
        // Suppliers go without a name; members carry the name the model read from kh.
        e.partyName = s == 0 ? QString() : m_khName.value(memberCard(member));
        // Raw amount 10000 * (5 to 204), plus 5000 half of the time; for example 5 and 1 give
        // 55000 raw.
        const Money amount = Money::fromRaw(10000 * (5 + randomInt(200)) + 5000 * randomInt(2));
        e.amount = text2(amount);
        e.jsr = Employee;
        ledgerDataset(s).close();
        if (Finance::addLedgerRow(ledgerDataset(s), side(s), e))
            return false;
        // Keyed by the new bill number, so the model holds one open amount per bill.
        m_ledger[s][*dh] = amount;
        return true;
    }

    // A payment or receipt against a bill: part of it, all of it, more than it, or (rarely) a
    // refund.
    std::optional<bool> settleBill(int s) {
        const auto dh = randomKey(m_ledger[s]);
        if (!dh)
            return std::nullopt;
        const Money owed = m_ledger[s].value(*dh);
        Money amount;
        // Four cases: exactly what is owed, 3 more than owed, a refund of -2, or half of it
        // rounded down to a multiple of 100 raw units (12345 raw gives 6100).
        switch (randomInt(4)) {
        case 0:
            amount = owed;
            break;
        case 1:
            amount = owed + Money(3);
            break;
        case 2:
            amount = Money(-2);
            break;
        default:
            amount = Money::fromRaw(owed.raw() / 2 / 100 * 100);
        }
        // Halving a very small amount can give zero; it becomes 1 instead, so a zero settlement is
        // never sent.
        if (amount.isZero())
            amount = Money(1);
        // The party is taken from the ledger row itself: suppliers give their column and an empty
        // name, members their card and name. A missing row gives empty strings through value().
        const QList<QVariantList> bill =
            m_db.rows(QStringLiteral("select %1 from %2 where dh=?")
                          .arg(s == 0 ? QStringLiteral("ghs,''") : QStringLiteral("hybm,hymc"),
                               Finance::info(side(s)).ledger),
                      {*dh});
        Finance::SettlementEntry e;
        e.rq = m_day;
        e.dh = *dh;
        e.party = bill.value(0).value(0).toString();
        e.partyName = bill.value(0).value(1).toString();
        e.amount = text2(amount);
        e.jsr = Employee;
        Dataset& st = settlementDataset(s);
        st.close();
        if (Finance::saveSettlement(st, ledgerDataset(s), side(s), Finance::EntryMode::Add, e))
            return false;
        // The id of the saved settlement row, read while it is still the current row after saving
        // in add mode.
        const qint64 id = st.id(st.currentRow());
        m_settlements[s].insert(id, {*dh, e.party, amount, {}, true, s});
        // A non-zero rest stays open, even a negative one after overpaying: owed 10 and paid 13
        // leave -3. Only an exact zero closes the bill in the model.
        const Money left = owed - amount;
        if (left.isZero())
            m_ledger[s].remove(*dh);
        else
            m_ledger[s][*dh] = left;
        return true;
    }

    std::optional<bool> reverseSettlement(int s) {
        const auto id = randomKeyWhere(m_settlements[s], [](const Record& r) { return r.audited; });
        if (!id || !position(settlementDataset(s), *id))
            return std::nullopt;
        if (Finance::reverseSettlement(settlementDataset(s), ledgerDataset(s), side(s)))
            return false;
        Record& r = m_settlements[s][*id];
        // Quarantined bills stay out of the model. Otherwise the amount is added back, and value()
        // gives zero for a bill the model had closed, so a fully paid bill reopens with the
        // reversed amount.
        if (!m_quarantined[s].contains(r.key))
            m_ledger[s][r.key] = m_ledger[s].value(r.key) + r.quantity;
        r.audited = false;
        return true;
    }

    std::optional<bool> deleteSettlement(int s) {
        const auto id = randomKey(m_settlements[s]);
        if (!id || !position(settlementDataset(s), *id))
            return std::nullopt;
        // The model's ledger keeps its current amount after a delete; only the record goes.
        Finance::removeSettlement(settlementDataset(s));
        m_settlements[s].remove(*id);
        return true;
    }

    std::optional<bool> addIncome() {
        Finance::IncomeEntry e;
        e.rq = m_day;
        e.jsr = Employee;
        const bool in = randomInt(2) == 0;
        e.lb = in ? Finance::income() : Finance::expense();
        e.xm = in ? QStringLiteral("其他收入") : QStringLiteral("房租");
        e.amount = QString::number(10 + randomInt(500));
        m_dm.AQszfx1->close();
        // Income rows are not part of the model; success means no message came back.
        return !Finance::addIncomeRow(*m_dm.AQszfx1, e).has_value();
    }

    std::optional<bool> redeem() {
        const int member = randomInt(2);
        const int gift = randomInt(GiftCount);
        Redemptions::Entry e;
        e.rq = today();
        e.hybm = memberCard(member);
        e.jsr = Employee;
        e.txm = QStringLiteral("G%1").arg(gift);
        e.ppgg = QStringLiteral("赠品%1").arg(gift);
        e.dw = QStringLiteral("个");
        e.jfjs = Money(3 + gift);
        // One or two units of the gift; the points charged come from the service's own formula so
        // the model and the service agree.
        e.sl = Money(1 + randomInt(2));
        Dataset& ds = *m_dm.AQduihuan1;
        ds.close();
        if (Redemptions::save(ds, e, Redemptions::Mode::New))
            return false;
        const Money points = Redemptions::points(e.jfjs, e.sl);
        // The record keeps gift code, card, units and points, so reverseRedemption can give back
        // exactly what was taken.
        m_redemptions.insert(ds.id(ds.currentRow()), {e.txm, e.hybm, e.sl, points, true, 0});
        // Points leave the member and units leave the gift's stock in the same step.
        m_kh[e.hybm].first -= points;
        m_gifts[e.txm] -= e.sl;
        return true;
    }

    std::optional<bool> reverseRedemption() {
        const auto id = randomKeyWhere(m_redemptions, [](const Record& r) { return r.audited; });
        if (!id || !position(*m_dm.AQduihuan1, *id))
            return std::nullopt;
        if (Redemptions::reverseAudit(*m_dm.AQduihuan1))
            return false;
        Record& r = m_redemptions[*id];
        // extra holds the points charged and quantity the units, both returned on un-audit.
        m_kh[r.party].first += r.extra;
        m_gifts[r.key] += r.quantity;
        r.audited = false;
        return true;
    }

    std::optional<bool> deleteRedemption() {
        const auto id = randomKey(m_redemptions);
        if (!id || !position(*m_dm.AQduihuan1, *id))
            return std::nullopt;
        // The model's member points and gift stock are left as they are.
        m_dm.AQduihuan1->remove();
        m_redemptions.remove(*id);
        return true;
    }

    // --- invariants ---------------------------------------------------------------------------

    void violation(const QString& what) {
        // Every call is counted, but a finding is written only for a message text not seen before,
        // and only up to 40 findings in all.
        ++m_f.violations;
        m_stepViolated = true;
        if (!m_seen.contains(what) && m_f.findings.size() < 40)
            m_f.findings << QStringLiteral("step %1 (%2): %3").arg(m_step).arg(m_current, what);
        m_seen.insert(what);
    }

    // After a breach the model takes the file's figures again, so the steps that follow are
    // checked on their own instead of repeating the first breach.
    void resync() {
        // Only the figures are reloaded; documents, stock lines, settlements, redemptions and
        // member names stay as the model has them.
        m_stock.clear();
        m_kh.clear();
        m_gifts.clear();
        readOpeningFigures();
        for (int s = 0; s < 2; ++s) {
            m_ledger[s].clear();
            for (const QVariantList& r :
                 m_db.rows(QStringLiteral("select dh,qk from %1")
                               .arg(s == 0 ? QStringLiteral("yffx") : QStringLiteral("ysfx"))))
                if (!m_quarantined[s].contains(r[0].toString()))
                    m_ledger[s][r[0].toString()] = moneyOf(r[1]);
        }
    }

    void checkInvariants() {
        // Reset at the start, so only breaches found by these checks mark the step and lead to a
        // resync.
        m_stepViolated = false;
        try {
            checkStock();
            checkMembers();
            checkLedgers();
            checkDocuments();
            // Step 0 is always checked; after that only every m_integrityEvery-th step, since the
            // full check reads the whole file.
            if (m_step % m_integrityEvery == 0) {
                ++m_f.checks;
                const QString ok = m_db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
                if (ok != QStringLiteral("ok"))
                    violation(QStringLiteral("integrity check: %1").arg(ok));
            }
            // Every operation is expected to close its transactions, so any depth left over is a
            // breach.
            if (m_db.transactionDepth() != 0)
                violation(QStringLiteral("a transaction was left open"));
        } catch (const DbError& e) {
            violation(QStringLiteral("engine error while checking: %1").arg(e.message()));
        }
        if (m_stepViolated) {
            ++m_f.violatingSteps;
            resync();
        }
    }

    void checkStock() {
        ++m_f.checks;
        const QList<QVariantList> rows =
            m_db.rows(QStringLiteral("select txm,kcsl from sp order by id"));
        // A product count that differs is reported once, and each row present is still compared
        // with the model.
        if (rows.size() != m_stock.size())
            violation(
                QStringLiteral("%1 products, expected %2").arg(rows.size()).arg(m_stock.size()));
        for (const QVariantList& r : rows) {
            const QString txm = r[0].toString();
            // A code the model lacks compares against the default Money, so it is reported with
            // that as the expected value.
            if (moneyOf(r[1]) != m_stock.value(txm))
                violation(QStringLiteral("stock of %1 is %2, expected %3")
                              .arg(txm, moneyOf(r[1]).toFixed2(), m_stock.value(txm).toFixed2()));
        }
        ++m_f.checks;
        for (const QVariantList& r : m_db.rows(QStringLiteral("select txm,sl from zp order by id")))
            if (moneyOf(r[1]) != m_gifts.value(r[0].toString()))
                violation(QStringLiteral("gift %1 stock is %2, expected %3")
                              .arg(r[0].toString(), moneyOf(r[1]).toFixed2(),
                                   m_gifts.value(r[0].toString()).toFixed2()));
    }

    void checkMembers() {
        ++m_f.checks;
        // A card the model lacks is expected to hold the default pair.
        for (const QVariantList& r : m_db.rows(QStringLiteral("select bm,zjf,zxf from kh"))) {
            const auto expected = m_kh.value(r[0].toString());
            if (moneyOf(r[1]) != expected.first || moneyOf(r[2]) != expected.second)
                violation(QStringLiteral("member %1 has points %2 spend %3, expected %4 and %5")
                              .arg(r[0].toString(), moneyOf(r[1]).toFixed2(),
                                   moneyOf(r[2]).toFixed2(), expected.first.toFixed2(),
                                   expected.second.toFixed2()));
        }
    }

    void checkLedgers() {
        for (int s = 0; s < 2; ++s) {
            ++m_f.checks;
            const QString table = s == 0 ? QStringLiteral("yffx") : QStringLiteral("ysfx");
            QMap<QString, Money> found;
            for (const QVariantList& r :
                 m_db.rows(QStringLiteral("select dh,qk from %1").arg(table))) {
                const QString dh = r[0].toString();
                // A quarantined bill is skipped before the duplicate test, so a bill is reported
                // as a duplicate only once in a run.
                if (m_quarantined[s].contains(dh))
                    continue;
                if (found.contains(dh)) {
                    // Reported once; the bill then stays out of the run, whose model holds one
                    // row per bill.
                    violation(QStringLiteral("%1 holds %2 twice").arg(table, dh));
                    m_quarantined[s].insert(dh);
                    // The first copy is taken out too, so neither copy is compared.
                    found.remove(dh);
                    m_ledger[s].remove(dh);
                    continue;
                }
                found[dh] = moneyOf(r[1]);
            }
            // The maps are compared as a whole first; the per-row scans below only run on a
            // mismatch, to name each row that differs.
            if (found != m_ledger[s]) {
                for (auto it = found.cbegin(); it != found.cend(); ++it)
                    if (m_ledger[s].value(it.key(), Money::fromRaw(-1)) != it.value())
                        violation(QStringLiteral("%1 row %2 owes %3, expected %4")
                                      .arg(table, it.key(), it.value().toFixed2(),
                                           m_ledger[s].contains(it.key())
                                               ? m_ledger[s].value(it.key()).toFixed2()
                                               : QStringLiteral("no row")));
                // Rows the model expects but the table lacks are reported separately.
                for (auto it = m_ledger[s].cbegin(); it != m_ledger[s].cend(); ++it)
                    if (!found.contains(it.key()))
                        violation(QStringLiteral("%1 row %2 is missing").arg(table, it.key()));
            }
        }
    }

    void checkDocuments() {
        ++m_f.checks;
        QMap<QString, QString> state;
        for (const QVariantList& r : m_db.rows(QStringLiteral("select dh,shbj from xsglz")))
            state[r[0].toString()] = r[1].toString();
        // Counting the documents catches headers the model does not know; missing ones show up in
        // the per-document check, as an empty state.
        if (state.size() != m_docs.size())
            violation(QStringLiteral("%1 sales documents, expected %2")
                          .arg(state.size())
                          .arg(m_docs.size()));
        for (auto it = m_docs.cbegin(); it != m_docs.cend(); ++it) {
            const QString want = it->settled ? QStringLiteral("已审核") : QStringLiteral("未审核");
            if (state.value(it.key()) != want)
                violation(QStringLiteral("sale %1 is '%2', expected %3")
                              .arg(it.key(), state.value(it.key()), want));
        }
        // Settled: a posted row per line and every line saved; held: no posted row.
        const qint64 broken =
            m_db
                .scalar(QStringLiteral(
                    "select count(*) from xsglz z where "
                    "(z.shbj='已审核' and ((select count(*) from xsfx f where f.dh=z.dh) <> "
                    "  (select count(*) from xsglc c where c.dh=z.dh) "
                    "  or not exists (select 1 from xsfx f where f.dh=z.dh))) "
                    "or (z.shbj<>'已审核' and exists (select 1 from xsfx f where f.dh=z.dh)) "
                    "or exists (select 1 from xsglc c where c.dh=z.dh and c.bj<>'yz')"))
                .toLongLong();
        // Posted rows or lines whose header no longer exists, counted together.
        const qint64 orphans =
            m_db.scalar(QStringLiteral("select (select count(*) from xsfx f where not exists "
                                       "(select 1 from xsglz z where z.dh=f.dh)) + "
                                       "(select count(*) from xsglc c where not exists (select 1 "
                                       "from xsglz z where z.dh=c.dh))"))
                .toLongLong();
        // Both counts go into one message, so a given pair of counts is listed once among the
        // findings.
        if (broken || orphans)
            violation(
                QStringLiteral("%1 sales with posted rows out of step with their lines, %2 rows "
                               "without their document")
                    .arg(broken)
                    .arg(orphans));
    }

    TDM1& m_dm;
    Database& m_db;
    std::mt19937 m_rng;
    // The fixed starting day; run moves it on every 150 steps.
    QDate m_day{2010, 5, 4};
    Figures m_f;
    QString m_current;
    int m_step = 0;
    int m_integrityEvery = 1;
    bool m_stepViolated = false;
    // Message texts already reported, so each distinct breach becomes a finding only once.
    QSet<QString> m_seen;
    // Bill numbers per side that were found with two rows; from then on they are left out of the
    // ledger model and its checks.
    QSet<QString> m_quarantined[2];
};

} // namespace LedgerHarness
