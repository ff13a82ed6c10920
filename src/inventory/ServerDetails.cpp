#include "inventory/ServerDetails.h"

#include <QTableWidget>

void SetupDetailsList(QTableWidget* list) {
    list->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
}
QList<DetailRow> DetailRowsFor(const QString&, const Json&, QString*) { return {}; }
void ShowServerDetails(const QString&, const QString&) {}
