/*
 * Builds the spreadsheet import dialog and runs its import. The template box is read-only and the
 * source box takes a path typed or chosen; importNow turns that path into rows. importNow first
 * reads the table's present keys on this thread, then reads and checks the sheet under a progress
 * window, and only when that succeeds closes the table's "AQ<table>1" dataset and appends the
 * checked rows. Once the source box is not empty, every outcome reopens that dataset through
 * resetDataset, and only a successful import sets imported() and accepts the dialog.
 */
#include "sheets/ui/TFdr1.h"

#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "data/ui/WorkWithProgress.h"
#include "sheets/SpreadsheetImport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TFdr1::TFdr1(TDM1& dm, const QString& caption, const QString& table, const QString& templatePath,
             QWidget* parent)
    : QDialog(parent), m_dm(dm), m_table(table) {
    setObjectName(QStringLiteral("TFdr1"));
    setWindowTitle(caption);
    setModal(true);

    auto* step1 = new QGroupBox(QStringLiteral("步骤一、参考此文件模版制作导入源文件"), this);
    m_template = new QLineEdit(QDir::toNativeSeparators(templatePath), step1);
    m_template->setObjectName(QStringLiteral("Edit1"));
    // Read-only and without focus, so tabbing and the opening focus pass to the source box.
    m_template->setReadOnly(true);
    m_template->setFocusPolicy(Qt::NoFocus);
    m_openTemplate = new QToolButton(step1);
    m_openTemplate->setObjectName(QStringLiteral("SpeedButton1"));
    m_openTemplate->setText(QStringLiteral("打开"));
    m_openTemplate->setToolTip(QStringLiteral("打开模版"));
    auto* row1 = new QHBoxLayout(step1);
    row1->addWidget(m_template, 1);
    row1->addWidget(m_openTemplate);

    auto* step2 = new QGroupBox(QStringLiteral("步骤二、选择正确的源文件进行导入操作"), this);
    m_source = new QLineEdit(step2);
    m_source->setObjectName(QStringLiteral("Edit2"));
    m_chooseFile = new QToolButton(step2);
    m_chooseFile->setObjectName(QStringLiteral("SpeedButton2"));
    m_chooseFile->setText(QStringLiteral("…"));
    m_chooseFile->setToolTip(QStringLiteral("选择文件"));
    auto* row2 = new QHBoxLayout(step2);
    row2->addWidget(m_source, 1);
    row2->addWidget(m_chooseFile);

    auto* note =
        new QLabel(QStringLiteral("源文件为 .xls 或 .xlsx 表格，数据放在名为 Sheet1 的工作表中，"
                                  "第一行为模版的列标题。"),
                   this);
    note->setWordWrap(true);

    m_import = EntryForm::button(QStringLiteral("导入"), QStringLiteral("BitBtn1"), this);
    m_cancel = EntryForm::button(QStringLiteral("取消"), QStringLiteral("BitBtn2"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(step1);
    layout->addWidget(step2);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // The width is fixed at 520 and the height is what the layout asks for.
    resize(520, sizeHint().height());

    connect(m_openTemplate, &QToolButton::clicked, this, &TFdr1::openTemplate);
    connect(m_chooseFile, &QToolButton::clicked, this, &TFdr1::chooseFile);
    connect(m_import, &QPushButton::clicked, this, &TFdr1::importNow);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Enter in the source box imports when it holds a file and asks for one otherwise.
    auto* enterInSource = new QPushButton(this);
    // Never shown: it only gives Keyboard a button to press for Enter in the source box, so the
    // choice between importing and asking for a file stays here.
    enterInSource->setObjectName(QStringLiteral("EnterInSource"));
    enterInSource->hide();
    connect(enterInSource, &QPushButton::clicked, this, [this] {
        if (m_source->text().trimmed().isEmpty())
            chooseFile();
        else
            importNow();
    });
    Keyboard* keys = Keyboard::install(this, m_import, m_cancel);
    keys->setEnterButton(m_source, enterInSource);

    // The dialog always opens with an empty source box holding the focus.
    m_source->clear();
    m_source->setFocus();
}

// An empty template path does nothing. The native separators shown in the box are turned back
// before the path becomes a file URL.
void TFdr1::openTemplate() {
    const QString path = m_template->text();
    if (path.isEmpty())
        return;
    // Without a spreadsheet program nothing would open; say which file, so it can be opened by
    // hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(path))))
        Messages::warning(
            this, QStringLiteral("打不开文件：%1\n电脑上没有能打开电子表格的程序，请安装一个"
                                 "电子表格程序，或用文件管理器打开这个文件。")
                      .arg(path));
}

// The file dialog starts from the box's current text. A cancelled dialog returns an empty name and
// leaves the box as it was. The box shows native separators, which importNow converts back.
void TFdr1::chooseFile() {
    const QString file =
        Messages::openFileName(this, QStringLiteral("选择正确的源文件"), m_source->text(),
                               QStringLiteral("Excel文件(*.xls *.xlsx)"));
    if (!file.isEmpty())
        m_source->setText(QDir::toNativeSeparators(file));
}

void TFdr1::importNow() {
    const QString path = m_source->text().trimmed();
    if (path.isEmpty()) {
        Messages::information(this, QStringLiteral("导入源文件不可为空！"));
        m_source->setFocus();
        return;
    }
    // The sheet is read and checked on a thread of its own, the window showing the rows read;
    // the rows are written afterwards on this thread, which owns the connection, in one
    // transaction. 取消 stops the reading, so nothing is written.
    SpreadsheetImport::Result r;
    // The keys already in the table are read here, on the thread that owns the connection, and
    // handed to the reader, which does not touch the database.
    QSet<QString> present;
    try {
        present = SpreadsheetImport::presentKeys(m_dm.db(), m_table);
    } catch (const DbError& e) {
        // A read error fills r.error, which skips the sheet reading and leads to the failure
        // message below.
        r.error = e.message();
    }
    SpreadsheetImport::CheckedRows rows;
    if (r.error.isEmpty()) {
        const QString file = QDir::fromNativeSeparators(path);
        const WorkOutcome outcome = runWithProgress(
            this, windowTitle(), QStringLiteral("已读取 %1 行"), [&](WorkProgress& progress) {
                // The callback runs as rows are read. It shows the count and returns false once 取消
                // is pressed, which stops readChecked.
                r = SpreadsheetImport::readChecked(m_table, file, present, &rows,
                                                   [&progress](int rowsRead) {
                                                       progress.setDone(rowsRead);
                                                       return !progress.cancelled();
                                                   });
            });
        if (outcome == WorkOutcome::Cancelled) {
            // Cancelling still reopens the dataset, so the grid shows the table unchanged.
            resetDataset();
            Messages::information(this, QStringLiteral("导入已取消，没有写入任何数据。"));
            m_source->setFocus();
            return;
        }
    }
    if (r.ok) {
        // appendChecked returns a new Result, so the skipped count from the check is kept here and
        // put back afterwards.
        const int skipped = r.skipped;
        Dataset* ds = m_dm.dataset(QStringLiteral("AQ") + m_table + QStringLiteral("1"));
        // The shared dataset is closed before the append, and resetDataset opens it again
        // afterwards.
        if (ds)
            ds->close();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        r = SpreadsheetImport::appendChecked(m_dm.db(), rows);
        QApplication::restoreOverrideCursor();
        r.skipped = skipped;
        rows.clear();
    }
    // Runs whether the append succeeded or not.
    resetDataset();
    // On failure the dialog stays open, so another file can be chosen.
    if (r.ok) {
        m_imported = true;
        Messages::information(this, QStringLiteral("批量导入成功!"));
        accept();
    } else {
        Messages::warning(this, QStringLiteral("批量导入失败!\n") + r.error);
    }
}

void TFdr1::resetDataset() {
    // The shared dataset is named from the table, e.g. table "sp" gives "AQsp1". When no such
    // dataset exists, nothing is reopened.
    Dataset* ds = m_dm.dataset(QStringLiteral("AQ") + m_table + QStringLiteral("1"));
    if (!ds)
        return;
    runCommand(this, [&] { ds->open(SqlText(QStringLiteral("select * from ") + m_table)); });
}
