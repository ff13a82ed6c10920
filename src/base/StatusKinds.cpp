#include "base/StatusKinds.h"

#include <QCoreApplication>

QString StatusText(int image) {
    switch (image) {
        case StatusRunning:
            return QCoreApplication::translate("StatusText", "运行中");
        case StatusStopped:
            return QCoreApplication::translate("StatusText", "未运行");
        default:
            return QCoreApplication::translate("StatusText", "无状态信息");
    }
}
