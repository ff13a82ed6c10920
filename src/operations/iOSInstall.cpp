#include "operations/iOSInstall.h"

TOSForm* OSForm = nullptr;

TOSForm::TOSForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OSForm"));
    OSForm = this;
}

TOSForm::~TOSForm() {
    if (OSForm == this) OSForm = nullptr;
}

void TOSForm::sButton1Click() {}
