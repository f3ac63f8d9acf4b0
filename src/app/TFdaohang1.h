#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QAction;

// 业务导航图: a drawn chart of the shop's business flow (suppliers and purchasing, stock, sales,
// members, points and gifts) with clickable labels. Each label clicks a main-menu item, so it
// opens what the menu opens and does nothing while the item is disabled (permission not held).
// Double-clicking the banner clicks 访问zur官方站. While the chart exists the menu item
// 显示业务导航图 (N806) carries a check mark.
class TFdaohang1 : public QWidget {
    Q_OBJECT
public:
    // `menuOwner` holds the menu actions (found by objectName, "N301").
    explicit TFdaohang1(QWidget* menuOwner, QWidget* parent = nullptr);
    ~TFdaohang1() override;

    // The labels: objectName, caption and the menu item each clicks.
    struct Link {
        const char* name;
        const char* caption;
        const char* item;
    };
    static const QList<Link>& links();

    // Clicks the menu item of a label, as a mouse click on it does.
    void clickLink(const QString& labelName);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void trigger(const QString& item);

    QPointer<QWidget> m_owner;
    QPointer<QAction> m_mark;
};

// A label of the chart: hand cursor, green while the mouse is over it, clicked on release.
class ChartLink : public QLabel {
    Q_OBJECT
public:
    ChartLink(const QString& caption, QWidget* parent);

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHover(bool on);
};
