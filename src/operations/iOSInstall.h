#pragma once

// The reinstall dialog: pick a system, acknowledge the risk, confirm.

#include <QDialog>

#include "inventory/ServerAccounts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TOSForm : public QDialog {
    Q_OBJECT
public:
    explicit TOSForm(QWidget* parent = nullptr);
    ~TOSForm() override;

    QString serverid;
    QString servertype;
    AccountOfServer account;  // the server's, as it was when the dialog opened

    QLabel* sLabel3 = nullptr;
    QComboBox* sComboBox1 = nullptr;
    QGroupBox* sGroupBox1 = nullptr;
    QLabel* sLabel2 = nullptr;
    QCheckBox* sCheckBox1 = nullptr;
    QPushButton* sButton1 = nullptr;

    void sButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

// The one reinstall dialog, from the first reinstall to exit.
extern TOSForm* OSForm;
