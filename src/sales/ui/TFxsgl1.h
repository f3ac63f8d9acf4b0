#pragma once

#include "lists/ui/RecordListWindow.h"

#include <QPointer>

class TDM1;
class TFllxsd1;

// 销售出库单: the held and settled sales documents (today's by default), with 查单 (the viewer
// TFllxsd1), 删除 and 反审 of a document, its query dialog TFcxxsd1, print and export.
class TFxsgl1 : public RecordListWindow {
    Q_OBJECT
public:
    TFxsgl1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm);

    void viewDocument();    // 查单
    void deleteDocument();  // 删除
    void unauditDocument(); // 反审
    TFllxsd1* viewer() const;

private:
    bool checkList(const QString& noRowsText);

    QPointer<TFllxsd1> m_viewer;
};
