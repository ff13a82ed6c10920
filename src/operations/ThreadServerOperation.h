#pragma once

// The worker that sends one command (boot, halt, reboot, resetpwd, reinstallos)
// to one server and reports the outcome.

#include <QString>

#include "base/Workers.h"
#include "inventory/ServerAccounts.h"

class ThreadServerOperation : public ApiWorker {
    Q_OBJECT
public:
    QString idstr;    // the server id
    QString datastr;  // sent only with "reinstallos"
    QString operstr;  // the API action
    QString svrtype;  // "vs1" shows the new root password
    AccountOfServer account;

protected:
    void run() override;
};

// The name a command goes by in its notices ("启动" for "boot", ...).
QString OperationDisplayName(const QString& operstr);

// Creates, fills and starts a worker; the caller keeps no reference.
void StartOperation(const QString& id, const QString& operstr, const QString& svrtype = {},
                    const QString& datastr = {}, const AccountOfServer& account = {});
